/* Test only: lets the end-to-end harness ask the shell about its windows
 * (org.gnome.Shell.Eval) and drive Clutter's virtual pointer and keyboard.
 * It also stamps every window the shell maps, so a test can tell when a
 * window reached the screen without polling for it. */
const { GLib, Shell } = imports.gi;

const programId = 'org.tockwell.Tockwell';
let mapHandler = 0;

// The program's windows: on Wayland by their app id, on X11 by the desktop
// entry the shell matched their window class to.
function isProgram(window) {
    if (window.get_wm_class() === programId || window.get_gtk_application_id() === programId)
        return true;
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    return app !== null && app.get_id() === `${programId}.desktop`;
}

function init() {}

function enable() {
    global.context.unsafe_mode = true;
    globalThis.e2eIsProgram = isProgram;
    globalThis.e2eMaps = [];
    mapHandler = global.window_manager.connect('map', (_wm, actor) => {
        const window = actor.meta_window;
        globalThis.e2eMaps.push({
            ms: Math.floor(GLib.get_real_time() / 1000),
            title: window.get_title(),
            program: isProgram(window),
        });
    });
}

function disable() {
    if (mapHandler)
        global.window_manager.disconnect(mapHandler);
    mapHandler = 0;
    global.context.unsafe_mode = false;
}
