// HistoryChart's axes: a rank axis of whole places with 1 at the top, and a time axis whose
// labels suit the span of the lines.
#include "qt/toolkit/history_chart.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QDateTimeAxis>
#include <QValueAxis>
#include <cmath>

namespace qelvora::testing {
namespace {

constexpr std::int64_t kSaturdayMorning = 1'765'620'000;  // 2025-12-13, 10:00 UTC

template <typename Axis>
Axis* AxisOf(qt::HistoryChart& chart) {
    for (QAbstractAxis* axis : chart.chart()->axes()) {
        if (auto* found = qobject_cast<Axis*>(axis)) return found;
    }
    return nullptr;
}

// A line from place 1 down to the given place, a refresh a minute.
ChartSeries DownTo(double lowest) {
    return {"board", {{kSaturdayMorning, 1}, {kSaturdayMorning + 60, lowest}}};
}

bool Whole(double value) { return value == std::floor(value); }

TEST(HistoryChartTest, TheRankAxisShowsWholePlacesWithOneAtTheTop) {
    struct Case {
        double lowest;
        double step;    // places between two labelled ticks
        double bottom;  // the axis' lowest place, past the lowest one shown
    };
    const Case cases[] = {
        {1, 1, 2},   {3, 1, 4},   {6, 1, 7},    {7, 2, 9},      {12, 2, 13},
        {13, 5, 15}, {30, 5, 35}, {50, 10, 60}, {180, 50, 200},
    };
    qt::HistoryChart chart(QStringLiteral("排名"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowest);
        chart.SetSeries({DownTo(c.lowest)});
        auto* places = AxisOf<QValueAxis>(chart);
        ASSERT_NE(places, nullptr);
        EXPECT_TRUE(places->isReverse());
        EXPECT_EQ(places->labelFormat(), QStringLiteral("%d"));
        EXPECT_EQ(places->min(), 1);
        EXPECT_EQ(places->max(), c.bottom);
        EXPECT_EQ(places->tickType(), QValueAxis::TicksDynamic);
        EXPECT_EQ(places->tickInterval(), c.step);
        // Every tick from the anchor on falls on a whole place.
        EXPECT_TRUE(Whole(places->tickAnchor()));
        const double firstTick =
            places->tickAnchor() >= 1 ? places->tickAnchor() : places->tickAnchor() + c.step;
        const double ticks = (places->max() - firstTick) / c.step + 1;
        EXPECT_GE(ticks, 2);
        EXPECT_LE(ticks, 7);
    }
}

TEST(HistoryChartTest, AnyPlaceAPageClaimsGivesAWholeAxis) {
    qt::HistoryChart chart(QStringLiteral("排名"), true);
    for (const double lowest : {0.0, -5.0, 2.5, 2147483647.0, 1e300}) {
        SCOPED_TRACE(lowest);
        chart.SetSeries({DownTo(lowest)});
        auto* places = AxisOf<QValueAxis>(chart);
        ASSERT_NE(places, nullptr);
        EXPECT_EQ(places->min(), 1);
        EXPECT_GT(places->max(), 1);
        EXPECT_TRUE(Whole(places->max()));
        EXPECT_TRUE(Whole(places->tickInterval()));
        EXPECT_LE((places->max() - 1) / places->tickInterval(), 7);
    }
}

TEST(HistoryChartTest, TheTimeAxisShowsSecondsOnlyOverAFewMinutes) {
    struct Case {
        std::int64_t span;
        const char* format;
    };
    const Case cases[] = {
        {0, "MM-dd HH:mm"},  // one moment: half an hour either side
        {40, "HH:mm:ss"},         {4 * 60, "HH:mm:ss"},
        {20 * 60, "MM-dd HH:mm"}, {3 * 24 * 3600, "MM-dd HH:mm"},
    };
    qt::HistoryChart chart(QStringLiteral("搜索指数"), false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        chart.SetSeries({{"board", {{kSaturdayMorning, 1000}, {kSaturdayMorning + c.span, 2000}}}});
        auto* time = AxisOf<QDateTimeAxis>(chart);
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->format(), QString::fromUtf8(c.format));
    }
}

}  // namespace
}  // namespace qelvora::testing
