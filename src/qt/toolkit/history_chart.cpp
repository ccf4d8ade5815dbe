#include "qt/toolkit/history_chart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <limits>

#include "qt/toolkit/qt_text.h"

namespace qelvora::qt {
namespace {

// A line of a single point draws nothing: such a series shows its points as well.
constexpr qreal kPointSize = 6.0;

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
        earliest = now - 3600 * 1000;
        latest = now;
        low = ranks_ ? 1 : 0;
        high = ranks_ ? 10 : 1;
    }
    if (earliest == latest) {  // one moment: room on either side
        earliest -= 1800 * 1000;
        latest += 1800 * 1000;
    }
    time->setRange(QDateTime::fromMSecsSinceEpoch(earliest),
                   QDateTime::fromMSecsSinceEpoch(latest));
    // The date only when the lines span days; the seconds when they span minutes.
    constexpr qint64 kDayMs = 24 * 3600 * 1000;
    constexpr qint64 kTenMinutesMs = 10 * 60 * 1000;
    if (latest - earliest < kTenMinutesMs) {
        time->setFormat(QStringLiteral("HH:mm:ss"));
    } else if (latest - earliest < kDayMs) {
        time->setFormat(QStringLiteral("HH:mm"));
    }
    if (ranks_) {
        // Place 1 at the top; whole places only, with a little room below the lowest.
        value->setRange(1, std::max(high + 1, 2.0));
        value->applyNiceNumbers();
        if (value->min() < 1) value->setMin(1);
    } else {
        const double margin = std::max((high - low) * 0.05, 1.0);
        value->setRange(std::max(0.0, low - margin), high + margin);
        value->applyNiceNumbers();
    }
}

}  // namespace qelvora::qt
