#pragma once
// What the launcher shows while it works: a status line and a progress bar in a small window. The Qt
// window implements it for real runs; tests record it.
#include <QString>

namespace lumi::launcher {

class LauncherView {
public:
    virtual ~LauncherView() = default;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setLabel(const QString& text) = 0;
    virtual void setProgressMax(int max) = 0;
    virtual int progressMax() const = 0;
    virtual void setProgressPosition(int position) = 0;
    virtual void showWindow() = 0;
    virtual void minimise() = 0;
    virtual void restore() = 0;
    virtual void closeWindow() = 0;
    // Lets the window paint and the system deliver what is waiting.
    virtual void processEvents() = 0;
};

} // namespace lumi::launcher
