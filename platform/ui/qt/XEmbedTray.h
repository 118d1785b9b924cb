#pragma once

// A notification-area icon docked into the X server's notification area
// through the system-tray protocol: a small window of our own that the
// area's owner embeds (XEmbed). Its mouse input reaches us unfiltered, so
// every button and move over the icon is reported. Where no area runs, or
// the one that held the icon goes, the icon waits and docks into the next
// one that starts. For the backend only.

#include <functional>
#include <memory>

#include <QImage>
#include <QString>

#include "platform/ui/TrayIcon.h"

namespace ui {

class TXEmbedTrayIcon {
public:
    using TReport = std::function<void(const TTrayMouse& Mouse)>;

    // Nothing when the toolkit does not talk to an X server.
    static std::unique_ptr<TXEmbedTrayIcon> Create(TReport Report);
    // Whether an X notification area runs now (it owns its selection).
    static bool AreaRuns();

    ~TXEmbedTrayIcon();
    TXEmbedTrayIcon(const TXEmbedTrayIcon&) = delete;
    TXEmbedTrayIcon& operator=(const TXEmbedTrayIcon&) = delete;

    void SetImage(const QImage& Image);
    void SetTip(const QString& Tip);
    // Docks into the area (now, or when one starts) and leaves it.
    void Show();
    void Hide();
    bool Docked() const;

private:
    class Dock;
    explicit TXEmbedTrayIcon(std::unique_ptr<Dock> dock);
    std::unique_ptr<Dock> dock_;
};

} // namespace ui
