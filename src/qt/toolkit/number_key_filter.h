#pragma once
// NumberKeyFilter: installed on an edit box, it drops every typed character other than the
// digits 0 to 9 and the minus sign. Control keys (backspace, cursor keys, shortcuts) pass.

#include <QObject>

namespace qelvora::qt {

class NumberKeyFilter : public QObject {
    Q_OBJECT

public:
    explicit NumberKeyFilter(QObject* parent);

    static bool Allowed(QChar character);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qelvora::qt
