#pragma once
// HistoryChart: a chart of values over time, one line per series, with a time axis along the
// bottom and a value axis on the left. A chart of places (ranks) turns its value axis over,
// so that place 1 is at the top.

#include <QChartView>
#include <vector>

#include "platform/toolkit.h"

namespace qelvora::qt {

class HistoryChart : public QChartView {
    Q_OBJECT

public:
    // valueTitle: the value axis' title; ranks: 1 at the top, whole numbers only.
    HistoryChart(const QString& valueTitle, bool ranks, QWidget* parent = nullptr);

    void SetSeries(const std::vector<ChartSeries>& series);
    const std::vector<ChartSeries>& Series() const { return series_; }

private:
    QString valueTitle_;
    bool ranks_;
    std::vector<ChartSeries> series_;
};

}  // namespace qelvora::qt
