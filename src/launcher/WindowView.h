/*
 * Adapts the LauncherView interface to the Qt launcher window. Each override forwards to one call
 * on the owned window, and window() exposes that window to callers that need Qt-specific access.
 */
#pragma once
// The launcher's view on screen: the Qt launcher window.
#include "launcher/LauncherView.h"
#include "platform/qt/LauncherWindow.h"

namespace lumi::launcher {

class WindowView final : public LauncherView {
public:
    // skipTaskbar is handed straight to the window's constructor.
    explicit WindowView(bool skipTaskbar) : m_window(skipTaskbar) {}

    void setCaption(const QString& caption) override { m_window.setWindowTitle(caption); }
    void setLabel(const QString& text) override { m_window.setLabelText(text); }
    void setProgressMax(int max) override { m_window.setProgressMax(max); }
    int progressMax() const override { return m_window.progressMax(); }
    void setProgressPosition(int position) override { m_window.setProgressPosition(position); }
    void showWindow() override { m_window.showCentred(); }
    void minimise() override { m_window.showMinimized(); }
    void restore() override { m_window.showNormal(); }
    void closeWindow() override { m_window.close(); }
    void processEvents() override;

    platform::LauncherWindow& window() { return m_window; }

private:
    platform::LauncherWindow m_window;
};

} // namespace lumi::launcher
