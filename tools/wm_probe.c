/* Plays the part of a window manager towards one window, to see whether it
 * stays responsive: sends it _NET_WM_PING at a fixed interval and reports
 * how long each reply takes, and on request sends it WM_DELETE_WINDOW and
 * reports when the window goes away.
 *
 *   cc -O2 -o wm_probe tools/wm_probe.c -lX11
 *   wm_probe WINDOW [--interval S] [--duration S] [--close-at S]
 *
 * WINDOW: the window id (decimal or 0x hex), e.g. from
 * `xdotool search --name Zorvik`. --interval: seconds between pings
 * (default 0.5); --duration: seconds to run (default 60; the probe also
 * ends when the window is destroyed); --close-at: seconds after the start
 * at which to send WM_DELETE_WINDOW (default: never).
 *
 * Output, one line per event, times in seconds since the start:
 *   ping N sent T / reply N after L s / close sent T / destroyed T
 * and a summary line with the number of pings, replies and the longest
 * reply time (a ping still unanswered at the end counts with its age).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define MAX_PINGS 100000

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int destroyed = 0;

static int on_error(Display *d, XErrorEvent *e)
{
    (void)d;
    if (e->error_code == BadWindow)
        destroyed = 1;
    return 0;
}

static void send_protocol(Display *d, Window w, Atom protocols, Atom message, long serial)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)message;
    ev.xclient.data.l[1] = serial; /* the timestamp field; a ping's reply echoes it */
    ev.xclient.data.l[2] = (long)w;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: wm_probe WINDOW [--interval S] [--duration S] [--close-at S]\n");
        return 2;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    double interval = 0.5, duration = 60, close_at = -1;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--interval"))
            interval = atof(argv[i + 1]);
        else if (!strcmp(argv[i], "--duration"))
            duration = atof(argv[i + 1]);
        else if (!strcmp(argv[i], "--close-at"))
            close_at = atof(argv[i + 1]);
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "wm_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(on_error);
    Window root = DefaultRootWindow(d);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
    /* Replies come to the root window, sent to clients that select its
     * structure or substructure events; the window's end as DestroyNotify. */
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);
    XSelectInput(d, w, StructureNotifyMask);
    XSync(d, False);

    static double sent[MAX_PINGS];
    static int answered[MAX_PINGS];
    int pings = 0, replies = 0;
    double longest = 0;
    const double start = now();
    double next_ping = start;
    int close_sent = 0;
    double close_time = 0;
    while (!destroyed && now() - start < duration) {
        double t = now();
        if (t >= next_ping && pings < MAX_PINGS) {
            sent[pings] = t;
            send_protocol(d, w, protocols, ping, pings + 1);
            printf("ping %d sent %.3f\n", pings + 1, t - start);
            ++pings;
            next_ping += interval;
        }
        if (close_at >= 0 && !close_sent && t - start >= close_at) {
            send_protocol(d, w, protocols, del, CurrentTime);
            close_sent = 1;
            close_time = t;
            struct timespec wall;
            clock_gettime(CLOCK_REALTIME, &wall);
            printf("close sent %.3f (wall clock %ld.%09ld)\n", t - start, (long)wall.tv_sec, wall.tv_nsec);
        }
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == ClientMessage && ev.xclient.message_type == protocols &&
                (Atom)ev.xclient.data.l[0] == ping) {
                long n = ev.xclient.data.l[1];
                if (n >= 1 && n <= pings && !answered[n - 1]) {
                    answered[n - 1] = 1;
                    ++replies;
                    double latency = now() - sent[n - 1];
                    if (latency > longest)
                        longest = latency;
                    printf("reply %ld after %.3f\n", n, latency);
                }
            } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == w) {
                destroyed = 1;
            }
        }
        if (destroyed)
            break;
        fflush(stdout);
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 5);
    }
    const double end = now();
    if (destroyed) {
        printf("destroyed %.3f", end - start);
        if (close_sent)
            printf(" (%.3f after the close)", end - close_time);
        printf("\n");
    }
    /* A ping still open counts with its age, unless the window is gone. */
    int open = 0;
    for (int i = 0; i < pings; ++i) {
        if (!answered[i] && !destroyed) {
            ++open;
            if (end - sent[i] > longest)
                longest = end - sent[i];
        }
    }
    printf("summary: %d pings, %d replies, %d unanswered, longest %.3f s\n", pings, replies, open, longest);
    XCloseDisplay(d);
    return 0;
}
