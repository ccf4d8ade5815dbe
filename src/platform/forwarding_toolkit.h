/*
 * Implements Toolkit by handing each call, with its arguments unchanged, to the toolkit given at
 * construction and returning that toolkit's result. It holds only a reference, so the inner
 * toolkit must outlive this one, and every effect, state and failure belongs to the inner toolkit.
 * A subclass overrides selected operations and can reach the wrapped toolkit through Inner, for
 * instance to call it before or after its own work.
 */
#pragma once
// A toolkit that passes every operation on to another one. A subclass overrides the few
// operations it changes for the code it is handed to, and leaves the rest as they are.

#include <functional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit.h"

namespace qelvora {

// A subclass overrides these virtuals again; calling ForwardingToolkit's version from such an
// override reaches the inner toolkit just as Inner() does.
class ForwardingToolkit : public Toolkit {
public:
    // Binds the reference only, so nothing is copied or owned; explicit keeps a Toolkit from
    // turning into a ForwardingToolkit by implicit conversion.
    explicit ForwardingToolkit(Toolkit& inner) : inner_(inner) {}

    // Const, yet it yields a modifiable toolkit because the member is a reference; a subclass uses
    // it to pass an operation on after changing it.
    Toolkit& Inner() const { return inner_; }

    void LoadWindow(const std::string& window) override { inner_.LoadWindow(window); }
    void DestroyWindow(const std::string& window) override { inner_.DestroyWindow(window); }
    // The handler pointer goes on as it is and is not stored at this layer.
    void BindHandler(const std::string& window, EventHandler* handler) override {
        inner_.BindHandler(window, handler);
    }
    int Left(const std::string& window) override { return inner_.Left(window); }
    void SetLeft(const std::string& window, int left) override { inner_.SetLeft(window, left); }
    int Top(const std::string& window) override { return inner_.Top(window); }
    void SetTop(const std::string& window, int top) override { inner_.SetTop(window, top); }
    int Width(const std::string& window) override { return inner_.Width(window); }
    void BringToFront(const std::string& window) override { inner_.BringToFront(window); }
    // Text values cross unchanged, with no change of encoding at this layer.
    Text GetText(const ControlRef& control) override { return inner_.GetText(control); }
    void SetText(const ControlRef& control, const Text& text) override {
        inner_.SetText(control, text);
    }
    bool Visible(const ControlRef& control) override { return inner_.Visible(control); }
    void SetVisible(const ControlRef& control, bool visible) override {
        inner_.SetVisible(control, visible);
    }
    bool Checked(const ControlRef& checkBox) override { return inner_.Checked(checkBox); }
    void SetChecked(const ControlRef& checkBox, bool checked) override {
        inner_.SetChecked(checkBox, checked);
    }
    // Indexes and timer periods are passed and returned as the inner toolkit gives them; no range
    // is checked here.
    int CurrentIndex(const ControlRef& control) override { return inner_.CurrentIndex(control); }
    void SetCurrentIndex(const ControlRef& control, int index) override {
        inner_.SetCurrentIndex(control, index);
    }
    int TimerPeriod(const ControlRef& timer) override { return inner_.TimerPeriod(timer); }
    void SetTimerPeriod(const ControlRef& timer, int milliseconds) override {
        inner_.SetTimerPeriod(timer, milliseconds);
    }
    Colour TextColour(const ControlRef& list) override { return inner_.TextColour(list); }
    void SetTextColour(const ControlRef& list, Colour colour) override {
        inner_.SetTextColour(list, colour);
    }
    Colour TextBackgroundColour(const ControlRef& list) override {
        return inner_.TextBackgroundColour(list);
    }
    void SetTextBackgroundColour(const ControlRef& list, Colour colour) override {
        inner_.SetTextBackgroundColour(list, colour);
    }
    std::string Address(const ControlRef& browser) override { return inner_.Address(browser); }
    void SetAddress(const ControlRef& browser, const std::string& address) override {
        inner_.SetAddress(browser, address);
    }
    // Returns the inner toolkit's row number as is; no row bookkeeping happens here.
    int InsertRow(const ControlRef& list) override { return inner_.InsertRow(list); }
    int RowCount(const ControlRef& list) override { return inner_.RowCount(list); }
    void SetCellText(const ControlRef& list, int row, int column, const Text& text) override {
        inner_.SetCellText(list, row, column, text);
    }
    Text CellText(const ControlRef& list, int row, int column) override {
        return inner_.CellText(list, row, column);
    }
    void DeleteAllRows(const ControlRef& list) override { inner_.DeleteAllRows(list); }
    void SetPlaceholderText(const ControlRef& list, const Text& text) override {
        inner_.SetPlaceholderText(list, text);
    }
    Text TreeItemText(const ControlRef& tree, int index) override {
        return inner_.TreeItemText(tree, index);
    }
    int TreeItemValue(const ControlRef& tree, int index) override {
        return inner_.TreeItemValue(tree, index);
    }
    void SetStatusText(const ControlRef& statusBar, const Text& text) override {
        inner_.SetStatusText(statusBar, text);
    }
    void SetCellToolTip(const ControlRef& list, int row, int column, const Text& text) override {
        inner_.SetCellToolTip(list, row, column, text);
    }
    Text CellToolTip(const ControlRef& list, int row, int column) override {
        return inner_.CellToolTip(list, row, column);
    }
    // The series vector is passed by const reference, so any copy is the inner toolkit's;
    // ChartSeriesOf returns the inner toolkit's vector by value.
    void SetChartSeries(const ControlRef& chart, const std::vector<ChartSeries>& series) override {
        inner_.SetChartSeries(chart, series);
    }
    std::vector<ChartSeries> ChartSeriesOf(const ControlRef& chart) override {
        return inner_.ChartSeriesOf(chart);
    }
    void Repaint(const ControlRef& control) override { inner_.Repaint(control); }
    void SuspendRedraw(const ControlRef& control) override { inner_.SuspendRedraw(control); }
    void ResumeRedraw(const ControlRef& control) override { inner_.ResumeRedraw(control); }
    // The colour source is passed on by reference, and this layer keeps nothing of it for later
    // painting.
    void HookCellColours(const std::string& window, const CellColourSource& source) override {
        inner_.HookCellColours(window, source);
    }
    void ShowPopupMenu(const std::string& window, const std::string& menu) override {
        inner_.ShowPopupMenu(window, menu);
    }
    void SetFocus(const ControlRef& control) override { inner_.SetFocus(control); }
    void SetWorkSign(const std::string& window, const Text& text) override {
        inner_.SetWorkSign(window, text);
    }
    void ProcessPendingEvents() override { inner_.ProcessPendingEvents(); }
    int MessageBox(const Text& text, int flags, const Text& title,
                   const std::string& owner) override {
        return inner_.MessageBox(text, flags, title, owner);
    }
    std::string AskSaveFileName(const Text& title, const std::string& suggestedName,
                                const Text& filter, const std::string& owner) override {
        return inner_.AskSaveFileName(title, suggestedName, filter, owner);
    }
    bool ShowNotification(const DesktopNotification& notification) override {
        return inner_.ShowNotification(notification);
    }
    bool ShowTrayMessage(const DesktopNotification& notification) override {
        return inner_.ShowTrayMessage(notification);
    }
    // Whether work runs at once or later, and on which thread, is decided by the inner toolkit
    // alone.
    void RunOnWindowThread(const std::function<void()>& work) override {
        inner_.RunOnWindowThread(work);
    }
    bool SetClipboardText(const Text& text) override { return inner_.SetClipboardText(text); }
    bool OpenUrl(const std::string& url) override { return inner_.OpenUrl(url); }
    // routine was taken by value, so it is moved on rather than copied a second time.
    bool StartThread(std::function<void(std::stop_token)> routine) override {
        return inner_.StartThread(std::move(routine));
    }
    std::string TempFolder() override { return inner_.TempFolder(); }
    // Success is the inner toolkit's bool; a failure is neither retried nor logged here.
    bool WriteFile(const std::string& path, const Bytes& bytes) override {
        return inner_.WriteFile(path, bytes);
    }
    bool RemoveFile(const std::string& path) override { return inner_.RemoveFile(path); }
    void SeedRandom() override { inner_.SeedRandom(); }
    // low and high go on unchanged; whether the range includes high is the inner toolkit's rule.
    int Random(int low, int high) override { return inner_.Random(low, high); }

private:
    // A reference, bound once in the constructor and never reseated, which also leaves the class
    // without an implicit copy assignment.
    Toolkit& inner_;
};

}  // namespace qelvora
