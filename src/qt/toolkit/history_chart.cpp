#include "qt/toolkit/history_chart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "qt/toolkit/qt_text.h"

namespace qelvora::qt {
namespace {

// A line of a single point draws nothing: such a series shows its points as well.
constexpr qreal kPointSize = 6.0;

constexpr qint64 kHourMs = qint64{3600} * 1000;

// Below this span the time axis shows seconds: a few refreshes a minute apart.
constexpr qint64 kSecondsSpanMs = qint64{5} * 60 * 1000;

// At most this many places labelled on a rank axis; a board of 50 gets one every 10.
constexpr int kMostPlaceTicks = 7;

// A rank axis' ticks: every step places from the anchor, down to the bottom of the axis.
struct PlaceTicks {
    qint64 step = 1;
    qint64 anchor = 1;
    qint64 bottom = 2;
};

// Small steps count from place 1 (1, 3, 5…), larger ones from 0 (10, 20, 30…): the round
// places a reader expects. The bottom is the first tick past the lowest place, which leaves
// room under a line that touches it.
PlaceTicks TicksWithStep(qint64 step, qint64 lowest) {
    const qint64 anchor = step <= 2 ? 1 : 0;
    const qint64 past = lowest + 1 - anchor;
    return {step, anchor, anchor + (past + step - 1) / step * step};
}

int TicksShown(const PlaceTicks& ticks) {
    const qint64 first = ticks.anchor >= 1 ? ticks.anchor : ticks.anchor + ticks.step;
    return static_cast<int>((ticks.bottom - first) / ticks.step + 1);
}

// Places are whole: the axis runs from 1 (at the top) to a whole place below the lowest one
// shown, with a tick every 1, 2, 5, 10, 20, 50… places, never between two places.
void ShowWholePlaces(QValueAxis& axis, double lowestPlace) {
    // A page may claim any place; past a billion the axis needs no more precision.
    const double clamped = lowestPlace >= 1.0 ? std::min(lowestPlace, 1e9) : 1.0;
    const auto lowest = static_cast<qint64>(std::ceil(clamped));
    PlaceTicks ticks = TicksWithStep(1, lowest);
    for (qint64 decade = 1; TicksShown(ticks) > kMostPlaceTicks; decade *= 10) {
        for (const qint64 step : {2 * decade, 5 * decade, 10 * decade}) {
            ticks = TicksWithStep(step, lowest);
            if (TicksShown(ticks) <= kMostPlaceTicks) break;
        }
    }
    axis.setLabelFormat(QStringLiteral("%d"));
    axis.setRange(1, static_cast<qreal>(ticks.bottom));
    axis.setTickType(QValueAxis::TicksDynamic);
    axis.setTickAnchor(static_cast<qreal>(ticks.anchor));
    axis.setTickInterval(static_cast<qreal>(ticks.step));
    axis.setMinorTickCount(0);
}

}  // namespace

HistoryChart::HistoryChart(const QString& valueTitle, bool ranks, QWidget* parent)
    : QChartView(parent), valueTitle_(valueTitle), ranks_(ranks) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(2, 2, 2, 2));
    SetSeries({});
}

void HistoryChart::SetSeries(const std::vector<ChartSeries>& series) {
    series_ = series;
    QChart* shown = chart();
    shown->removeAllSeries();
    for (QAbstractAxis* axis : shown->axes()) {
        shown->removeAxis(axis);
        delete axis;
    }

    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("MM-dd HH:mm"));
    time->setTickCount(4);
    auto* value = new QValueAxis;
    value->setTitleText(valueTitle_);
    value->setLabelFormat(QStringLiteral("%.0f"));
    value->setReverse(ranks_);
    // A search index runs to eight digits or more: shown whole, never cut to "…".
    value->setTruncateLabels(false);
    time->setTruncateLabels(false);
    shown->addAxis(time, Qt::AlignBottom);
    shown->addAxis(value, Qt::AlignLeft);

    qint64 earliest = std::numeric_limits<qint64>::max();
    qint64 latest = std::numeric_limits<qint64>::min();
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const ChartSeries& line : series) {
        auto* drawn = new QLineSeries;
        drawn->setName(ToQString(line.name));
        drawn->setPointsVisible(line.points.size() < 2);
        drawn->setMarkerSize(kPointSize);
        for (const ChartPoint& point : line.points) {
            const qint64 ms = point.time * 1000;
            drawn->append(static_cast<qreal>(ms), point.value);
            earliest = std::min(earliest, ms);
            latest = std::max(latest, ms);
            low = std::min(low, point.value);
            high = std::max(high, point.value);
        }
        shown->addSeries(drawn);
        drawn->attachAxis(time);
        drawn->attachAxis(value);
    }

    if (earliest > latest) {  // no points: an empty hour, an empty range
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        earliest = now - kHourMs;
        latest = now;
        low = ranks_ ? 1 : 0;
        high = ranks_ ? 10 : 1;
    }
    if (earliest == latest) {  // one moment: room on either side
        earliest -= kHourMs / 2;
        latest += kHourMs / 2;
    }
    time->setRange(QDateTime::fromMSecsSinceEpoch(earliest),
                   QDateTime::fromMSecsSinceEpoch(latest));
    // The seconds only when the lines span a few minutes; else the date, which a span of
    // hours across midnight needs as much as one of days.
    time->setFormat(latest - earliest < kSecondsSpanMs ? QStringLiteral("HH:mm:ss")
                                                       : QStringLiteral("MM-dd HH:mm"));
    if (ranks_) {
        ShowWholePlaces(*value, high);
    } else {
        const double margin = std::max((high - low) * 0.05, 1.0);
        value->setRange(std::max(0.0, low - margin), high + margin);
        value->applyNiceNumbers();
    }
}

}  // namespace qelvora::qt
