#include "tests/host/terminal/playing.hpp"

#include "tests/host/terminal/pane_reading.hpp"

namespace test {

::testing::AssertionResult shows(const TmuxTerminal& terminal, const Screen& expected) {
    Pane last;
    const bool ok = terminal.wait_for(
        [&](const Pane& pane) {
            const auto screen = read_screen(pane);
            return screen && same_screen(*screen, as_shown(expected, pane));
        },
        &last);
    if (ok) return ::testing::AssertionSuccess();
    const auto screen = read_screen(last);
    return ::testing::AssertionFailure() << "expected the terminal to show\n"
                                         << describe(as_shown(expected, last)) << "but it shows\n"
                                         << (screen ? describe(*screen) : last.text());
}

::testing::AssertionResult plays_like_script(const TmuxTerminal& terminal, const std::string& binary,
                                             const std::vector<std::string>& keys,
                                             std::vector<Screen>* script_screens) {
    std::string script;
    for (const auto& key : keys) script += key;
    const Run run = run_program(binary, script, {.directory = terminal.dir().path()});
    const Trace trace = parse_trace(run.out);
    const auto screens = trace.screens();
    if (script_screens) *script_screens = screens;
    if (screens.size() < keys.size())
        return ::testing::AssertionFailure()
               << "the script front-end waited for " << screens.size() << " keys, not " << keys.size();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (auto shown = shows(terminal, screens[i]); !shown) return shown << "before key " << i << " " << keys[i];
        terminal.keys(keys[i]);
    }
    const auto events = trace.events();
    if (!events.empty() && events.back() == "end-of-input") {
        if (auto shown = shows(terminal, screens[keys.size()]); !shown) return shown << "after the last key";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test
