/* Test only: lets the end-to-end harness ask the shell about its windows
 * (org.gnome.Shell.Eval) and drive Clutter's virtual pointer and keyboard.
 * It also stamps every window the shell maps, so a test can tell when a
 * window reached the screen without polling for it. */
const { GLib } = imports.gi;

let mapHandler = 0;

function init() {}

function enable() {
    global.context.unsafe_mode = true;
    globalThis.e2eMaps = [];
    mapHandler = global.window_manager.connect('map', (_wm, actor) => {
        const window = actor.meta_window;
        globalThis.e2eMaps.push({
            ms: Math.floor(GLib.get_real_time() / 1000),
            title: window.get_title(),
            app: window.get_wm_class(),
        });
    });
}

function disable() {
    if (mapHandler)
        global.window_manager.disconnect(mapHandler);
    mapHandler = 0;
    global.context.unsafe_mode = false;
}
