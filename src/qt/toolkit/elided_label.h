#pragma once
// ElidedLabel: a one-line label that gives way. It asks for no width of its own, so that a
// layout can give the room to its neighbours, and shows as much of its text as fits, ending
// in "…"; its whole text stays its text (and its accessible name), and shows as its tooltip
// while it is cut.

#include <QLabel>

namespace qelvora::qt {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as painted now: the whole text, or its beginning and "…".
    QString ShownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextArea() const;
};

}  // namespace qelvora::qt
