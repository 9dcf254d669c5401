#include "host/window/x_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace host::window {
namespace {

XErrorHandler handler_before = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return handler_before ? handler_before(display, error) : 0;
}

}  // namespace

void ignore_events_sent_to_gone_windows() {
    const XErrorHandler previous = XSetErrorHandler(on_x_error);
    if (previous != on_x_error) handler_before = previous;
}

}  // namespace host::window
