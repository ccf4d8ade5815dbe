#pragma once
// The toolkit contract without a display: what the command line needs of it to run the
// program's own workers. There is one thread; work meant for the window thread, and every
// thread started, runs at once on the caller's. The lists keep their rows and the line of
// their empty area, message boxes are kept as lines and answered OK, and nothing else is
// shown, opened or written.
#include <map>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace qelvora::cli {

class HeadlessToolkit : public Toolkit {
public:
    // What a list holds: its rows, each as many cells as were written, and the line of its
    // empty area.
    struct List {
        std::vector<std::vector<Text>> rows;
        Text placeholder;
    };

    const List& ListOf(const ControlRef& list) const;
    // The text of every message box shown, in order.
    const std::vector<Text>& Messages() const { return messages_; }

    void LoadWindow(const std::string&) override {}
    void DestroyWindow(const std::string&) override {}
    void BindHandler(const std::string&, EventHandler*) override {}
    int Left(const std::string&) override { return 0; }
    void SetLeft(const std::string&, int) override {}
    int Top(const std::string&) override { return 0; }
    void SetTop(const std::string&, int) override {}
    int Width(const std::string&) override { return 0; }
    void BringToFront(const std::string&) override {}

    Text GetText(const ControlRef& control) override;
    void SetText(const ControlRef& control, const Text& text) override;
    bool Visible(const ControlRef&) override { return false; }
    void SetVisible(const ControlRef&, bool) override {}
    bool Checked(const ControlRef&) override { return false; }
    void SetChecked(const ControlRef&, bool) override {}
    int CurrentIndex(const ControlRef& control) override;
    void SetCurrentIndex(const ControlRef& control, int index) override;
    int TimerPeriod(const ControlRef&) override { return 0; }
    void SetTimerPeriod(const ControlRef&, int) override {}
    Colour TextColour(const ControlRef&) override { return kBlack; }
    void SetTextColour(const ControlRef&, Colour) override {}
    Colour TextBackgroundColour(const ControlRef&) override { return kWhite; }
    void SetTextBackgroundColour(const ControlRef&, Colour) override {}
    std::string Address(const ControlRef&) override { return {}; }
    void SetAddress(const ControlRef&, const std::string&) override {}

    int InsertRow(const ControlRef& list) override;
    int RowCount(const ControlRef& list) override;
    void SetCellText(const ControlRef& list, int row, int column, const Text& text) override;
    Text CellText(const ControlRef& list, int row, int column) override;
    void DeleteAllRows(const ControlRef& list) override;
    void SetPlaceholderText(const ControlRef& list, const Text& text) override;
    Text TreeItemText(const ControlRef&, int) override { return {}; }
    int TreeItemValue(const ControlRef&, int) override { return 0; }
    void SetStatusText(const ControlRef&, const Text&) override {}
    void SetCellToolTip(const ControlRef&, int, int, const Text&) override {}
    Text CellToolTip(const ControlRef&, int, int) override { return {}; }
    void SetChartSeries(const ControlRef&, const std::vector<ChartSeries>&) override {}
    std::vector<ChartSeries> ChartSeriesOf(const ControlRef&) override { return {}; }

    void Repaint(const ControlRef&) override {}
    void SuspendRedraw(const ControlRef&) override {}
    void ResumeRedraw(const ControlRef&) override {}
    void HookCellColours(const std::string&, const CellColourSource&) override {}
    void ShowPopupMenu(const std::string&, const std::string&) override {}
    void SetFocus(const ControlRef&) override {}
    void SetWorkSign(const std::string&, const Text&) override {}
    void ProcessPendingEvents() override {}
    int MessageBox(const Text& text, int flags, const Text& title,
                   const std::string& owner) override;
    void RunOnWindowThread(const std::function<void()>& work) override { work(); }
    // Without a display nobody is asked and nothing is shown.
    std::string AskSaveFileName(const Text&, const std::string&, const Text&,
                                const std::string&) override {
        return {};
    }
    bool ShowNotification(const DesktopNotification&) override { return false; }
    bool ShowTrayMessage(const DesktopNotification&) override { return false; }

    bool SetClipboardText(const Text&) override { return false; }
    bool OpenUrl(const std::string&) override { return false; }
    bool StartThread(std::function<void(std::stop_token)> routine) override;
    std::string TempFolder() override { return {}; }
    // Nothing is written without a display: the command line prints what it would show.
    bool WriteFile(const std::string&, const Bytes&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
    void SeedRandom() override {}
    int Random(int low, int) override { return low; }

private:
    static std::string KeyOf(const ControlRef& control);
    std::map<std::string, List> lists_;
    std::map<std::string, Text> texts_;
    std::map<std::string, int> currentIndexes_;
    std::vector<Text> messages_;
};

}  // namespace qelvora::cli
