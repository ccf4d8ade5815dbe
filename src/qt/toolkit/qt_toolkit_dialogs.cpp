// QtToolkit: message boxes, shown modally on the window thread and without a modal loop
// for a worker, and the answers tests give them. A box belongs to the window it speaks for:
// it stands above that window and blocks it until answered, the other windows staying usable.

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSpacerItem>

#include "qt/toolkit/qt_text.h"
#include "qt/toolkit/qt_toolkit.h"

namespace qelvora::qt {
namespace {

QMessageBox::StandardButtons ButtonsOf(int flags) {
    switch (flags & 0x0F) {
        case 1:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case 2:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case 3:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case msgbox::kYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case 5:
            return QMessageBox::Retry | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
        case msgbox::kIconError:
            return QMessageBox::Critical;
        case msgbox::kIconQuestion:
            return QMessageBox::Question;
        case msgbox::kIconWarning:
            return QMessageBox::Warning;
        case msgbox::kIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A box closed without a button (its close button, or taken down with its owner) answers as
// Win32 answers such a close: Cancel where there is one, OK for a lone OK button, else No.
int ResultOf(QMessageBox* box) {
    const QMessageBox::StandardButton button = box->clickedButton() != nullptr
                                                   ? box->standardButton(box->clickedButton())
                                                   : QMessageBox::NoButton;
    switch (button) {
        case QMessageBox::Ok:
            return msgbox::kResultOk;
        case QMessageBox::Cancel:
            return msgbox::kResultCancel;
        case QMessageBox::Abort:
            return msgbox::kResultAbort;
        case QMessageBox::Retry:
            return msgbox::kResultRetry;
        case QMessageBox::Ignore:
            return msgbox::kResultIgnore;
        case QMessageBox::Yes:
            return msgbox::kResultYes;
        case QMessageBox::No:
            return msgbox::kResultNo;
        default:
            break;
    }
    const QMessageBox::StandardButtons buttons = box->standardButtons();
    if (buttons & QMessageBox::Cancel) return msgbox::kResultCancel;
    if (buttons & QMessageBox::No) return msgbox::kResultNo;
    return msgbox::kResultOk;
}

// The room a window manager's title bar takes besides the title: the window's icon, its
// buttons and the margins between them, with some to spare.
constexpr int kTitleBarAllowance = 140;

// A box is at least as wide as its title needs, so that the title bar shows all of it: a box
// is only as wide as its text and buttons, and a short text cut "信息：" to "信…". The title
// bar's font is the window manager's: the box's font, bold and a quarter larger, stands in.
// Qt's Chinese buttons carry their key's letter after the word, "是(&Y)": the buttons read
// as a Chinese box's do, "是", "否", "确定". Enter and Escape still answer.
void WithoutMnemonicLetters(QMessageBox* box) {
    static const QRegularExpression kLetter(QStringLiteral("\\(&?[A-Za-z]\\)$"));
    for (QAbstractButton* button : box->buttons()) {
        QString text = button->text();
        if (text.contains(kLetter)) button->setText(text.remove(kLetter).trimmed());
    }
}

void MakeRoomForTitle(QMessageBox* box) {
    QFont font = box->font();
    font.setBold(true);
    if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize() * 5 / 4);
    } else {
        font.setPointSizeF(font.pointSizeF() * 1.25);
    }
    const int width = QFontMetrics(font).horizontalAdvance(box->windowTitle()) + kTitleBarAllowance;
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (grid == nullptr) {
        box->setMinimumWidth(width);
        return;
    }
    // QMessageBox fixes its own size from its layout, so the width goes in as a row of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

// --- Message boxes ---

void QtToolkit::SetNextMessageBoxAnswer(int answer) {
    std::lock_guard lock(mutex_);
    nextAnswers_.push_back(answer);
}

std::vector<ShownMessageBox> QtToolkit::MessageBoxes() const {
    std::lock_guard lock(mutex_);
    return messageBoxes_;
}

int QtToolkit::MessageBox(const Text& text, int flags, const Text& title,
                          const std::string& owner) {
    {
        std::lock_guard lock(mutex_);
        messageBoxes_.push_back({text, flags, title, owner});
        if (!nextAnswers_.empty()) {
            const int answer = nextAnswers_.front();
            nextAnswers_.pop_front();
            return answer;
        }
    }
    if (OnWindowThread()) return ShowModalMessageBox(text, flags, title, owner);
    return MessageBoxFromWorker(text, flags, title, owner);
}

QMessageBox* QtToolkit::CreateMessageBox(const Text& text, int flags, const Text& title,
                                         const std::string& owner) {
    static const QString kNoTitle = QString::fromUtf8("信息：");
    auto* box = new QMessageBox(Window(owner));
    box->setWindowTitle(title.empty() ? kNoTitle : ToQString(title));
    box->setText(ToQString(text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(IconOf(flags));
    box->setStandardButtons(ButtonsOf(flags));
    WithoutMnemonicLetters(box);
    // Modal to its owner alone: the owner waits for the answer, the other windows do not.
    box->setWindowModality(box->parentWidget() != nullptr ? Qt::WindowModal : Qt::NonModal);
    MakeRoomForTitle(box);
    return box;
}

int QtToolkit::ShowModalMessageBox(const Text& text, int flags, const Text& title,
                                   const std::string& owner) {
    std::unique_ptr<QMessageBox> box(CreateMessageBox(text, flags, title, owner));
    box->exec();
    return ResultOf(box.get());
}

int QtToolkit::MessageBoxFromWorker(const Text& text, int flags, const Text& title,
                                    const std::string& owner) {
    struct Answer {
        bool done = false;
        int result = msgbox::kResultCancel;
    };
    auto answer = std::make_shared<Answer>();
    auto finish = [this, answer](int result) {
        {
            std::lock_guard lock(mutex_);
            if (answer->done) return;
            answer->done = true;
            answer->result = result;
        }
        answered_.notify_all();
    };
    {
        std::lock_guard lock(mutex_);
        if (shuttingDown_) return msgbox::kResultCancel;
    }
    // Shown without a modal loop: the window thread goes on serving the windows, and only
    // this worker waits.
    QMetaObject::invokeMethod(
        dispatcher_.get(),
        [this, finish, text, flags, title, owner] {
            if (ShuttingDown()) {
                finish(msgbox::kResultCancel);
                return;
            }
            QMessageBox* box = CreateMessageBox(text, flags, title, owner);
            box->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(box, &QMessageBox::finished, dispatcher_.get(),
                             [box, finish] { finish(ResultOf(box)); });
            // Taken down with its owner before an answer: the worker must not wait forever.
            QObject::connect(box, &QObject::destroyed, dispatcher_.get(),
                             [finish] { finish(msgbox::kResultCancel); });
            workerBoxes_.emplace_back(box);
            std::erase_if(workerBoxes_, [](const QPointer<QMessageBox>& open) { return !open; });
            box->show();
            box->raise();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return answer->done || shuttingDown_; });
    return answer->done ? answer->result : msgbox::kResultCancel;
}

}  // namespace qelvora::qt
