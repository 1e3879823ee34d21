#pragma once
// A person's mouse and keyboard on the test's X server (Xvfb, as `xvfb-run` starts it), through the
// server's XTEST extension; the X libraries are opened at run time, so that a build without them
// still compiles the tests that need them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QThread>
#include <algorithm>
#include <initializer_list>
#include <vector>

class XInput {
public:
    XInput() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11_ || !xtst_) return;
        open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
        sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XSync"));
        keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
        atom_ = reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11_, "XInternAtom"));
        owner_ = reinterpret_cast<unsigned long (*)(void*, unsigned long)>(dlsym(x11_, "XGetSelectionOwner"));
        key_ =
            reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
        button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeButtonEvent"));
        motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeMotionEvent"));
        mapping_ = reinterpret_cast<unsigned long* (*)(void*, unsigned char, int, int*)>(
            dlsym(x11_, "XGetKeyboardMapping"));
        remap_ = reinterpret_cast<int (*)(void*, int, int, unsigned long*, int)>(
            dlsym(x11_, "XChangeKeyboardMapping"));
        root_ = reinterpret_cast<unsigned long (*)(void*)>(dlsym(x11_, "XDefaultRootWindow"));
        property_ = reinterpret_cast<PropertyCall>(dlsym(x11_, "XGetWindowProperty"));
        tree_ = reinterpret_cast<TreeCall>(dlsym(x11_, "XQueryTree"));
        free_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFree"));
        create_ = reinterpret_cast<CreateCall>(dlsym(x11_, "XCreateSimpleWindow"));
        name_ = reinterpret_cast<int (*)(void*, unsigned long, const char*)>(dlsym(x11_, "XStoreName"));
        map_ = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(x11_, "XMapRaised"));
        place_ = reinterpret_cast<int (*)(void*, unsigned long, int, int, unsigned, unsigned)>(
            dlsym(x11_, "XMoveResizeWindow"));
        translate_ = reinterpret_cast<TranslateCall>(dlsym(x11_, "XTranslateCoordinates"));
        send_ = reinterpret_cast<int (*)(void*, unsigned long, int, long, void*)>(dlsym(x11_, "XSendEvent"));
        if (open_ && close_ && sync_ && keycode_ && atom_ && owner_ && key_ && button_ && motion_ &&
            mapping_ && remap_ && root_ && property_ && tree_ && free_ && create_ && name_ && map_ &&
            place_ && translate_ && send_)
            display_ = open_(nullptr);
    }
    ~XInput() {
        if (display_) close_(display_);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;
    bool Ready() const { return display_ != nullptr; }

    // A click of the left button at a point of the screen.
    void Click(QPoint at) {
        motion_(display_, -1, at.x(), at.y(), 0);
        button_(display_, 1, 1, 0);
        button_(display_, 1, 0, 0);
        sync_(display_, 0);
    }
    // A key with its modifiers held (X key symbols: 0xffe3 Control_L, 0xffe9 Alt_L), to whatever
    // window has the keyboard; a symbol the keyboard lacks (a Cyrillic letter on the server's US
    // keyboard) is given a free key first, as a second layout would give it one.
    void Type(std::initializer_list<unsigned long> modifiers, unsigned long symbol) {
        unsigned char code = keycode_(display_, symbol);
        if (code == 0) code = FreeKey(symbol);
        for (unsigned long m : modifiers) key_(display_, keycode_(display_, m), 1, 0);
        key_(display_, code, 1, 0);
        key_(display_, code, 0, 0);
        for (unsigned long m : modifiers) key_(display_, keycode_(display_, m), 0, 0);
        sync_(display_, 0);
    }
    // A plain window of another program (this test's own X connection), mapped on top and asked to stand
    // at the place given, once it stands there (its client area within the window manager's frame
    // there), ten seconds at most; it goes when this connection closes.
    unsigned long ShowOtherWindow(const QRect& at, const char* name) {
        const unsigned long window =
            create_(display_, root_(display_), at.x(), at.y(), at.width(), at.height(), 0, 0, 0xffffff);
        name_(display_, window, name);
        map_(display_, window);
        // A window manager places a new window as it likes: asked again once it has taken it in (the
        // request comes to it after the window's map).
        place_(display_, window, at.x(), at.y(), at.width(), at.height());
        sync_(display_, 0);
        for (int i = 0; i < 500; ++i) {
            int x = 0, y = 0;
            unsigned long child = 0;
            const bool placed = translate_(display_, window, root_(display_), 0, 0, &x, &y, &child) != 0;
            const QPoint inside = QPoint(x, y) - at.topLeft();
            if (placed && inside.x() >= 0 && inside.y() >= 0 && inside.x() <= 40 && inside.y() <= 40 &&
                (!Managed() || Listed(window)))
                break;
            QThread::msleep(20);
        }
        return window;
    }
    // Asks the window manager to make the window the active one, as a person choosing it on the task bar
    // does (_NET_ACTIVE_WINDOW from a pager).
    void Activate(unsigned long window) {
        union {
            struct {
                int type;
                unsigned long serial;
                int sendEvent;
                void* display;
                unsigned long window;
                unsigned long messageType;
                int format;
                long data[5];
            } message;
            long pad[24];
        } event{};
        event.message.type = 33;  // ClientMessage
        event.message.display = display_;
        event.message.window = window;
        event.message.messageType = atom_(display_, "_NET_ACTIVE_WINDOW", 0);
        event.message.format = 32;
        event.message.data[0] = 2;  // from a pager, on the user's word
        // SubstructureRedirectMask | SubstructureNotifyMask
        send_(display_, root_(display_), 0, (1L << 20) | (1L << 19), &event);
        sync_(display_, 0);
    }
    // Whether the window manager lists the window among its clients.
    bool Listed(unsigned long window) {
        const std::vector<unsigned long> order = Stacking();
        return std::find(order.begin(), order.end(), window) != order.end();
    }
    // Whether a window manager runs on the screen.
    bool Managed() { return owner_(display_, atom_(display_, "WM_S0", 0)) != 0; }
    // The program's windows from the bottom up, as the screen stacks them: the window manager's list
    // of its clients, or without one the screen's own top-level windows.
    std::vector<unsigned long> Stacking() {
        std::vector<unsigned long> order;
        const unsigned long root = root_(display_);
        if (Managed()) {
            unsigned long type = 0, count = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            // XA_WINDOW is 33.
            if (property_(display_, root, atom_(display_, "_NET_CLIENT_LIST_STACKING", 0), 0, 4096, 0, 33,
                          &type, &format, &count, &after, &data) == 0 &&
                data) {
                const auto* ids = reinterpret_cast<const unsigned long*>(data);
                order.assign(ids, ids + count);
                free_(data);
            }
            return order;
        }
        unsigned long parent = 0, top = 0;
        unsigned long* children = nullptr;
        unsigned count = 0;
        if (tree_(display_, root, &top, &parent, &children, &count) != 0 && children) {
            order.assign(children, children + count);
            free_(children);
        }
        return order;
    }

private:
    // A key without symbols, now giving the symbol (its lower and upper case alike).
    unsigned char FreeKey(unsigned long symbol) {
        for (int code = 255; code >= 8; --code) {
            int per = 0;
            unsigned long* symbols = mapping_(display_, static_cast<unsigned char>(code), 1, &per);
            bool free = true;
            for (int i = 0; symbols && i < per; ++i) free = free && symbols[i] == 0;
            if (symbols) free_(symbols);
            if (!free) continue;
            unsigned long both[2] = {symbol, symbol};
            remap_(display_, code, 2, both, 1);
            sync_(display_, 0);
            // The program takes the new keyboard map before the key comes.
            QThread::msleep(300);
            return static_cast<unsigned char>(code);
        }
        return 0;
    }

    using PropertyCall = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                                 unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    using TreeCall = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                             unsigned*);
    using CreateCall = unsigned long (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned,
                                         unsigned long, unsigned long);
    using TranslateCall = int (*)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*);
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    void* (*open_)(const char*) = nullptr;
    int (*close_)(void*) = nullptr;
    int (*sync_)(void*, int) = nullptr;
    unsigned char (*keycode_)(void*, unsigned long) = nullptr;
    unsigned long (*atom_)(void*, const char*, int) = nullptr;
    unsigned long (*owner_)(void*, unsigned long) = nullptr;
    int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
    unsigned long* (*mapping_)(void*, unsigned char, int, int*) = nullptr;
    int (*remap_)(void*, int, int, unsigned long*, int) = nullptr;
    unsigned long (*root_)(void*) = nullptr;
    PropertyCall property_ = nullptr;
    TreeCall tree_ = nullptr;
    int (*free_)(void*) = nullptr;
    CreateCall create_ = nullptr;
    int (*name_)(void*, unsigned long, const char*) = nullptr;
    int (*map_)(void*, unsigned long) = nullptr;
    int (*place_)(void*, unsigned long, int, int, unsigned, unsigned) = nullptr;
    TranslateCall translate_ = nullptr;
    int (*send_)(void*, unsigned long, int, long, void*) = nullptr;
};

// Starts openbox on the display, once it manages the screen.
inline void StartWindowManager(QProcess& manager, XInput& x) {
    manager.start(QStringLiteral("openbox"), QStringList());
    ASSERT_TRUE(manager.waitForStarted()) << "openbox is missing (scripts/setup test installs it)";
    for (int i = 0; i < 500 && !x.Managed(); ++i) QThread::msleep(20);
    ASSERT_TRUE(x.Managed());
}
