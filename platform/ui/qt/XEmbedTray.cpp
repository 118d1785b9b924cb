// The system-tray protocol on the toolkit's own connection to the X server:
// the icon's window is made, painted and watched here, not by the toolkit,
// whose windows would fight the area over their size and place.

#include "platform/ui/qt/XEmbedTray.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QToolTip>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/EventLoop.h"

#include <xcb/xcb.h>

namespace ui {

namespace {

// The protocol's numbers.
constexpr std::uint32_t SystemTrayRequestDock = 0;
// Flag bit in the second word of _XEMBED_INFO, which asks the embedder to map the window once
// docked; the first word is the protocol version.
constexpr std::uint32_t XEmbedMapped = 1;
// How often a waiting icon looks for an area.
constexpr int AreaCheckMs = 1000;
// The size asked for; the area sets the one it gives.
constexpr std::uint16_t RequestedSide = 22;

// The X connection comes from the toolkit's X11 native interface; with none, Create makes no icon
// and AreaRuns answers false.
xcb_connection_t* XConnection()
{
    EnsurePlatform();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Interns the name, creating the atom if the server lacks it; XCB_ATOM_NONE comes back only when
// the reply fails.
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The screen the display names (":0.1" is screen 1).
xcb_screen_t* DefaultScreen(xcb_connection_t* c, int& number)
{
    // xcb_parse_display with a null name reads the DISPLAY variable; if that cannot be parsed,
    // screen 0 is used.
    number = 0;
    int display = 0;
    char* host = nullptr;
    if (xcb_parse_display(nullptr, &host, &display, &number) == 0)
        number = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps the root iterator once per screen number, so ":0.1" takes one step onto the second
    // screen; a number past the last screen leaves rem at 0 and yields nullptr.
    for (int i = 0; it.rem && i < number; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

// The owner of the area's selection: the area's window, 0 when none runs.
xcb_window_t AreaOwner(xcb_connection_t* c, xcb_atom_t selection)
{
    // Blocks on the server's reply; a failed request counts as no owner.
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection),
                                                                           nullptr);
    const xcb_window_t owner = reply ? reply->owner : 0;
    std::free(reply);
    return owner;
}

// There is one selection per screen, e.g. _NET_SYSTEM_TRAY_S0 for screen 0; whoever owns it is
// that screen's area.
std::string SelectionName(int screen) { return "_NET_SYSTEM_TRAY_S" + std::to_string(screen); }

// The keys held, from an event's state.
TShiftState KeysOf(std::uint16_t state)
{
    TShiftState keys;
    if (state & XCB_MOD_MASK_SHIFT)
        keys.Include(ssShift);
    if (state & XCB_MOD_MASK_CONTROL)
        keys.Include(ssCtrl);
    // Mod1 is taken as Alt; other modifier bits, Caps Lock and Num Lock among them, are dropped.
    if (state & XCB_MOD_MASK_1)
        keys.Include(ssAlt);
    return keys;
}

// The messages of the buttons 1 to 3: down, up, double-click.
struct ButtonMessages {
    UINT Down, Up, Double;
};
const ButtonMessages* MessagesOf(xcb_button_t button)
{
    static const ButtonMessages left{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    static const ButtonMessages middle{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    static const ButtonMessages right{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    switch (button) {
    case 1: return &left;
    case 2: return &middle;
    case 3: return &right;
    default: return nullptr; // the wheel and extra buttons
    }
}

} // namespace

// Owns one icon window on the X server and drives it from the raw X events that the toolkit's
// dispatcher passes through nativeEventFilter.
class TXEmbedTrayIcon::Dock : public QAbstractNativeEventFilter {
public:
    Dock(xcb_connection_t* c, xcb_screen_t* screen, int screenNumber, TReport report)
        : c_(c), screen_(screen), report_(std::move(report)), selection_(Atom(c, SelectionName(screenNumber))),
          opcode_(Atom(c, "_NET_SYSTEM_TRAY_OPCODE")), xembedInfo_(Atom(c, "_XEMBED_INFO")),
          trayVisual_(Atom(c, "_NET_SYSTEM_TRAY_VISUAL")), netWmName_(Atom(c, "_NET_WM_NAME")),
          utf8_(Atom(c, "UTF8_STRING"))
    {
        // From here every X event the toolkit reads goes through nativeEventFilter before the
        // toolkit sees it.
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
        // While the icon is not docked, the timer calls FollowArea every AreaCheckMs; FollowArea
        // itself starts and stops it.
        QObject::connect(&check_, &QTimer::timeout, [this] { FollowArea(); });
        check_.setInterval(AreaCheckMs);
    }
    ~Dock() override
    {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
        // Destroys the icon window if there is one, so the area drops the icon when the object
        // goes.
        Leave();
    }

    static bool AreaRuns(xcb_connection_t* c)
    {
        int number = 0;
        // Asked of the server directly, so no Dock is needed: true when the display's screen
        // exists and its selection has an owner.
        return DefaultScreen(c, number) && AreaOwner(c, Atom(c, SelectionName(number))) != 0;
    }

    void SetImage(const QImage& image)
    {
        // A null image leaves Paint doing nothing until a real one arrives.
        image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        Paint();
    }
    void SetTip(const QString& tip)
    {
        tip_ = tip;
        // Before docking there is no window to name; Enter calls SetName itself.
        if (window_)
            SetName();
    }
    void Show()
    {
        // wanted_ stays set, so a later end of the area, seen in Reparented or Destroyed, leads to
        // docking again.
        wanted_ = true;
        FollowArea();
    }
    void Hide()
    {
        wanted_ = false;
        check_.stop();
        // Stopping the timer before Leave keeps a pending poll from docking the icon again.
        Leave();
    }
    bool Docked() const { return window_ != 0 && area_ != 0; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // Returning false hands the event on to the toolkit; only xcb events that arrive while an
        // icon window exists are looked at.
        if (!window_ || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events another client sent with SendEvent; masking it lets those count
        // as the same kinds.
        switch (event->response_type & 0x7F) {
        case XCB_BUTTON_PRESS: return Button(*reinterpret_cast<const xcb_button_press_event_t*>(event), true);
        case XCB_BUTTON_RELEASE: return Button(*reinterpret_cast<const xcb_button_release_event_t*>(event), false);
        case XCB_MOTION_NOTIFY: return Motion(*reinterpret_cast<const xcb_motion_notify_event_t*>(event));
        case XCB_ENTER_NOTIFY:
        // Enter and leave events share one layout, so one handler reads both.
        case XCB_LEAVE_NOTIFY: return Crossing(*reinterpret_cast<const xcb_enter_notify_event_t*>(event));
        case XCB_EXPOSE: return Exposed(*reinterpret_cast<const xcb_expose_event_t*>(event));
        case XCB_CONFIGURE_NOTIFY: return Configured(*reinterpret_cast<const xcb_configure_notify_event_t*>(event));
        case XCB_REPARENT_NOTIFY: return Reparented(*reinterpret_cast<const xcb_reparent_notify_event_t*>(event));
        case XCB_DESTROY_NOTIFY: return Destroyed(*reinterpret_cast<const xcb_destroy_notify_event_t*>(event));
        default: return false;
        }
    }

private:
    // Docks into the area that runs now. Till one does, it is looked for
    // again and again; a docked icon hears of the area's end from its window.
    void FollowArea()
    {
        if (!wanted_)
            return;
        const xcb_window_t owner = AreaOwner(c_, selection_);
        // Redocks when the selection owner changed, e.g. one area replaced by another, or when no
        // window exists yet; with owner 0, Leave alone runs and the icon waits.
        if (owner != area_ || !window_) {
            Leave();
            if (owner)
                Enter(owner);
        }
        // Once docked, polling ends; the area's end is then seen through the window's reparent or
        // destroy events.
        if (Docked())
            check_.stop();
        else
            check_.start();
    }

    void Enter(xcb_window_t area)
    {
        // The window and its properties must exist before the dock request, so the area finds them
        // when it embeds the window.
        MakeWindow(area);
        const std::uint32_t info[2] = {0, XEmbedMapped};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, xembedInfo_, xembedInfo_, 32, 2, info);
        AskForSize();
        SetName();
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = area;
        request.type = opcode_;
        request.data.data32[0] = XCB_CURRENT_TIME;
        request.data.data32[1] = SystemTrayRequestDock;
        request.data.data32[2] = window_;
        // With an empty event mask the event goes to the client that created the area's window,
        // i.e. the area itself.
        xcb_send_event(c_, 0, area, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
        xcb_flush(c_);
        // area_ is set before the area answers, so Docked is already true and FollowArea stops the
        // timer.
        area_ = area;
    }

    void Leave()
    {
        if (window_) {
            // Destroying the window takes it out of the area; the gc and colormap go with it,
            // since MakeWindow makes them anew for each window.
            xcb_destroy_window(c_, window_);
            xcb_free_gc(c_, gc_);
            if (colormap_)
                xcb_free_colormap(c_, colormap_);
            xcb_flush(c_);
        }
        window_ = 0;
        colormap_ = 0;
        area_ = 0;
        // Forgetting the last press keeps a double click from spanning two windows.
        pressed_ = 0;
    }

    // The area's visual when it asks for one with an alpha channel (the icon
    // is then drawn see-through), else the screen's, with the area's own
    // background showing through.
    void MakeWindow(xcb_window_t area)
    {
        visual_ = screen_->root_visual;
        depth_ = screen_->root_depth;
        // AskedVisual gives 0 when no visual is set and DepthOf gives 0 for an unknown one, so
        // either case keeps the root visual.
        if (const xcb_visualid_t asked = AskedVisual(area); asked && DepthOf(asked) == 32) {
            visual_ = asked;
            depth_ = 32;
        }
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
            XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        if (depth_ == 32) {
            colormap_ = xcb_generate_id(c_);
            // A window whose depth differs from its parent's needs its own colormap and a border
            // pixel, else the server refuses to create it.
            xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root, visual_);
            // Values follow the order of the mask bits: background pixel 0 (fully transparent),
            // border pixel 0, override-redirect on so no window manager frames it, events,
            // colormap.
            const std::uint32_t values[] = {0, 0, 1, events, colormap_};
            xcb_create_window(c_, depth_, window_, screen_->root, 0, 0, RequestedSide, RequestedSide, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_,
                              XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
                                  XCB_CW_COLORMAP,
                              values);
        } else {
            // A parent-relative background takes the pixels of whatever the window sits in, which
            // requires the parent's depth, hence the copied depth.
            const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1, events};
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, RequestedSide, RequestedSide, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_,
                              XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        }
        gc_ = xcb_generate_id(c_);
        xcb_create_gc(c_, gc_, window_, 0, nullptr);
        // The area may give another size; Configured records it.
        width_ = height_ = RequestedSide;
    }

    xcb_visualid_t AskedVisual(xcb_window_t area)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, area, trayVisual_, XCB_ATOM_VISUALID, 0, 1), nullptr);
        xcb_visualid_t visual = 0;
        // Anything but exactly one 32-bit item counts as no visual asked for.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&visual, xcb_get_property_value(reply), 4);
        std::free(reply);
        return visual;
    }

    std::uint8_t DepthOf(xcb_visualid_t visual) const
    {
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return d.data->depth;
        return 0;
    }

    // The size the area gives an icon comes from the icon's size hints.
    void AskForSize()
    {
        constexpr std::uint32_t minSize = 1 << 4;
        constexpr std::uint32_t baseSize = 1 << 8;
        // WM_SIZE_HINTS is 18 32-bit words per ICCCM: flags first, the minimum size at words 5 and
        // 6 and the base size at 15 and 16; the flag bits mark those two pairs as set.
        std::uint32_t hints[18] = {};
        hints[0] = minSize | baseSize;
        hints[5] = hints[6] = RequestedSide;   // the smallest
        hints[15] = hints[16] = RequestedSide; // the size wanted
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                            18, hints);
    }

    // The window's name: the tip, else the program's, for whoever lists
    // the area's icons.
    void SetName()
    {
        // An empty tip falls back to the application's display name; _NET_WM_NAME and WM_NAME both
        // get the same UTF-8 bytes.
        const QByteArray name = (tip_.isEmpty() ? QGuiApplication::applicationDisplayName() : tip_).toUtf8();
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, netWmName_, utf8_, 8,
                            static_cast<std::uint32_t>(name.size()), name.constData());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(name.size()), name.constData());
    }

    // Pixels go to the server as 32-bit words in its byte order; a server
    // that keeps them otherwise shows the area's background only.
    bool WordsFit() const
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        // Paint sends QImage rows as they lie in memory, one 32-bit word per pixel with rows
        // padded to 4 bytes, so the server must read exactly that layout at this depth.
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
            return false;
        for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == depth_)
                return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
        return false;
    }

    // The area's background behind the window, as the server draws it.
    QImage Background()
    {
        QImage background(width_, height_, QImage::Format_RGB32);
        background.fill(QGuiApplication::palette().window().color());
        // Width and height 0 clear to the window's edges, redrawing the area's background over the
        // old icon so the read below does not pick up the last picture.
        xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
        // A window not on screen yet has no pixels to read: no news.
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, width_, height_, ~0u), &error);
        // The data is copied only when the server sent at least a whole picture: 1936 bytes for 22
        // by 22.
        if (reply && xcb_get_image_data_length(reply) >= static_cast<int>(background.sizeInBytes()))
            std::memcpy(background.bits(), xcb_get_image_data(reply),
                        static_cast<std::size_t>(background.sizeInBytes()));
        std::free(reply);
        std::free(error);
        return background;
    }

    void Paint()
    {
        // With no window, no image yet or a pixel layout WordsFit rejects, nothing is drawn; the
        // next expose or resize tries again.
        if (!window_ || image_.isNull() || !WordsFit())
            return;
        QImage picture(width_, height_, QImage::Format_ARGB32_Premultiplied);
        if (depth_ == 32)
            picture.fill(Qt::transparent);
        else
            picture = Background().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Only larger images shrink, and smaller ones keep their size and are centred: a 32 by 16
        // image in a 22 by 22 window becomes 22 by 11, drawn at (0, 5).
        const QImage scaled = image_.width() > width_ || image_.height() > height_
            ? image_.scaled(width_, height_, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image_;
        {
            QPainter painter(&picture);
            painter.drawImage((width_ - scaled.width()) / 2, (height_ - scaled.height()) / 2, scaled);
        }
        // Without an alpha channel the server takes plain RGB words, so the alpha byte is dropped
        // first.
        if (depth_ != 32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, width_, height_, 0, 0, 0, depth_,
                      static_cast<std::uint32_t>(picture.sizeInBytes()), picture.constBits());
        xcb_flush(c_);
    }

    void Report(UINT message, std::uint16_t state, std::int16_t rootX, std::int16_t rootY)
    {
        // With no callback the event is still consumed but goes unreported.
        if (report_)
            report_({message, KeysOf(state), {rootX, rootY}});
    }

    bool Button(const xcb_button_press_event_t& event, bool down)
    {
        if (event.event != window_)
            return false;
        // Any press or release hides a tip that Crossing showed.
        QToolTip::hideText();
        const ButtonMessages* messages = MessagesOf(event.detail);
        // The wheel and extra buttons are swallowed without a message.
        if (!messages)
            return true;
        UINT message = down ? messages->Down : messages->Up;
        if (down) {
            // The second press of a button soon after the first, near it.
            const QStyleHints* hints = QGuiApplication::styleHints();
            const QPoint at(event.root_x, event.root_y);
            // The timestamps are unsigned, so the difference holds across wraparound; with a 400
            // ms interval, a left press at 1000 then another at 1300 near it gives
            // WM_LBUTTONDBLCLK.
            const bool again = pressed_ == event.detail &&
                event.time - pressedAt_ <= static_cast<xcb_timestamp_t>(hints->mouseDoubleClickInterval()) &&
                (at - pressedWhere_).manhattanLength() <= hints->mouseDoubleClickDistance();
            if (again)
                message = messages->Double;
            // After a double click pressed_ clears, so a third quick press counts as a new single
            // press.
            pressed_ = again ? 0 : event.detail;
            pressedAt_ = event.time;
            pressedWhere_ = at;
        }
        Report(message, event.state, event.root_x, event.root_y);
        return true;
    }

    bool Motion(const xcb_motion_notify_event_t& event)
    {
        if (event.event != window_)
            return false;
        Report(WM_MOUSEMOVE, event.state, event.root_x, event.root_y);
        return true;
    }

    bool Crossing(const xcb_enter_notify_event_t& event)
    {
        if (event.event != window_)
            return false;
        // The tip shows at the pointer's root position on entering; a leave, or an empty tip,
        // hides it.
        if ((event.response_type & 0x7F) == XCB_ENTER_NOTIFY && !tip_.isEmpty())
            QToolTip::showText(QPoint(event.root_x, event.root_y), tip_);
        else
            QToolTip::hideText();
        return true;
    }

    bool Exposed(const xcb_expose_event_t& event)
    {
        if (event.window != window_)
            return false;
        // count is how many Expose events are still to come; painting only on the last one draws
        // the window once per series.
        if (event.count == 0)
            Paint();
        return true;
    }

    bool Configured(const xcb_configure_notify_event_t& event)
    {
        if (event.window != window_)
            return false;
        // A move alone changes nothing; only a new size from the area repaints, scaled to fit it.
        if (event.width != width_ || event.height != height_) {
            width_ = event.width;
            height_ = event.height;
            Paint();
        }
        return true;
    }

    // Back at the root: the area went and handed the window back.
    bool Reparented(const xcb_reparent_notify_event_t& event)
    {
        if (event.window != window_)
            return false;
        // Reparenting into the area is the docking itself and is ignored; only a return to the
        // root means the area let go.
        if (event.parent == screen_->root) {
            Leave();
            // FollowArea docks into a new area if one already owns the selection, else restarts
            // polling.
            FollowArea();
        }
        return true;
    }

    // Gone with the area that held it.
    bool Destroyed(const xcb_destroy_notify_event_t& event)
    {
        if (event.window != window_)
            return false;
        // The server has already destroyed the window, so Leave is not used; only the gc and
        // colormap are freed.
        window_ = 0;
        xcb_free_gc(c_, gc_);
        if (colormap_)
            xcb_free_colormap(c_, colormap_);
        colormap_ = 0;
        area_ = 0;
        FollowArea();
        return true;
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_;
    TReport report_;
    // Atoms interned once in the constructor; selection_ is the tray selection of this Dock's
    // screen.
    xcb_atom_t selection_, opcode_, xembedInfo_, trayVisual_, netWmName_, utf8_;
    QTimer check_;
    QImage image_;
    QString tip_;
    // Set by Show and cleared by Hide; FollowArea does nothing while it is false.
    bool wanted_ = false;
    // area_ is the area's window the icon docked into and window_ the icon's own window, each 0
    // when there is none.
    xcb_window_t area_ = 0;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    xcb_colormap_t colormap_ = 0;
    xcb_visualid_t visual_ = 0;
    // 32 when the area's alpha visual is used, else the root depth; it decides how Paint builds
    // and sends the picture.
    std::uint8_t depth_ = 0;
    // The size the area last gave, taken from Configured; MakeWindow resets it to RequestedSide.
    std::uint16_t width_ = RequestedSide;
    std::uint16_t height_ = RequestedSide;
    // The last press, for telling double clicks.
    xcb_button_t pressed_ = 0;
    xcb_timestamp_t pressedAt_ = 0;
    QPoint pressedWhere_;
};

// nullptr when there is no X connection or no screen for the display; no area need run yet, since
// Show waits for one.
std::unique_ptr<TXEmbedTrayIcon> TXEmbedTrayIcon::Create(TReport Report)
{
    xcb_connection_t* c = XConnection();
    int number = 0;
    xcb_screen_t* screen = c ? DefaultScreen(c, number) : nullptr;
    if (!screen)
        return nullptr;
    return std::unique_ptr<TXEmbedTrayIcon>(
        new TXEmbedTrayIcon(std::make_unique<Dock>(c, screen, number, std::move(Report))));
}

bool TXEmbedTrayIcon::AreaRuns()
{
    xcb_connection_t* c = XConnection();
    return c && Dock::AreaRuns(c);
}

TXEmbedTrayIcon::TXEmbedTrayIcon(std::unique_ptr<Dock> dock) : dock_(std::move(dock)) { }

TXEmbedTrayIcon::~TXEmbedTrayIcon() = default;

void TXEmbedTrayIcon::SetImage(const QImage& Image) { dock_->SetImage(Image); }

void TXEmbedTrayIcon::SetTip(const QString& Tip) { dock_->SetTip(Tip); }

void TXEmbedTrayIcon::Show() { dock_->Show(); }

void TXEmbedTrayIcon::Hide() { dock_->Hide(); }

bool TXEmbedTrayIcon::Docked() const { return dock_->Docked(); }

} // namespace ui
