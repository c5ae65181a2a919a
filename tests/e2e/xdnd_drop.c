/* A drag source for the end-to-end tests: drops one URI on an X window through the XDND
 * protocol, as a file manager does. It offers text/uri-list, and text/plain as well with
 * --with-text, answers the target's requests for the data, and waits for the target's verdict.
 * Usage: xdnd_drop WINDOW X Y URI [--with-text], X and Y inside the window
 * Exits 0 when the target took the drop, 2 when it refused it, 1 on any other failure. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* dpy;
static Window source, target;
static Atom uriList, textPlain;
static char uriData[4096];

static Atom Intern(const char* name) {
    return XInternAtom(dpy, name, False);
}

static void Send(const char* type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = Intern(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy, target, False, NoEventMask, &e);
    XFlush(dpy);
}

/* Hands the data to a target that asks for it in one of the offered types. */
static void AnswerRequest(XSelectionRequestEvent* request) {
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.time = request->time;
    reply.xselection.property = None;
    if (request->target == uriList || request->target == textPlain) {
        /* The plain text is the link itself, without the line ending. */
        int length = (int)strlen(uriData);
        if (request->target == textPlain)
            length -= 2;
        XChangeProperty(dpy, request->requestor, request->property, request->target, 8,
                        PropModeReplace, (unsigned char*)uriData, length);
        reply.xselection.property = request->property;
    }
    XSendEvent(dpy, request->requestor, False, NoEventMask, &reply);
    XFlush(dpy);
}

/* The next event for the source window, or 0 after 30 s without one. */
static int NextEvent(XEvent* e) {
    const time_t deadline = time(NULL) + 30;
    while (!XPending(dpy)) {
        struct pollfd fd = {ConnectionNumber(dpy), POLLIN, 0};
        if (time(NULL) > deadline || poll(&fd, 1, 1000) < 0)
            return 0;
    }
    XNextEvent(dpy, e);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 5 || !(dpy = XOpenDisplay(NULL)))
        return 1;
    target = (Window)strtoul(argv[1], NULL, 0);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), atoi(argv[2]), atoi(argv[3]), &x, &y,
                          &child);
    const int withText = argc > 5 && strcmp(argv[5], "--with-text") == 0;
    snprintf(uriData, sizeof uriData, "%s\r\n", argv[4]);
    uriList = Intern("text/uri-list");
    textPlain = Intern("text/plain");

    /* A window to own the drag's selection, and a server time from a change to it. */
    source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, source, PropertyChangeMask);
    XChangeProperty(dpy, source, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    (unsigned char*)"xdnd_drop", 9);
    XEvent e;
    Time now = CurrentTime;
    while (now == CurrentTime) {
        if (!NextEvent(&e))
            return 1;
        if (e.type == PropertyNotify)
            now = e.xproperty.time;
    }
    XSetSelectionOwner(dpy, Intern("XdndSelection"), source, now);

    Send("XdndEnter", (long)source, 5L << 24, (long)uriList, withText ? (long)textPlain : 0, 0);
    Send("XdndPosition", (long)source, 0, ((long)x << 16) | y, (long)now,
         (long)Intern("XdndActionCopy"));
    int dropped = 0;
    while (NextEvent(&e)) {
        if (e.type == SelectionRequest) {
            AnswerRequest(&e.xselectionrequest);
        } else if (e.type == ClientMessage && e.xclient.message_type == Intern("XdndStatus")) {
            if (dropped)
                continue;
            if (!(e.xclient.data.l[1] & 1)) {
                Send("XdndLeave", (long)source, 0, 0, 0, 0);
                return 2;
            }
            Send("XdndDrop", (long)source, 0, (long)now, 0, 0);
            dropped = 1;
        } else if (e.type == ClientMessage && e.xclient.message_type == Intern("XdndFinished")) {
            return (e.xclient.data.l[1] & 1) ? 0 : 2;
        }
    }
    return 1;
}
