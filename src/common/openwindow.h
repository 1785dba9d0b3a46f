#pragma once

#include "data/runlogged.h"

#include <QString>

#include <memory>
#include <tuple>

class QWidget;

// Whether an open routine shows its window at the size of the screen.
enum class OpenAs { Normal, Maximized };

// Applies the common style, maximises the window where asked and shows it modally; returns when
// it is closed, also when it closed while it was showing.
void ShowStyledModal(QWidget *Window, OpenAs How);

// The open routine that most windows share: creates a Window, lets prepare set it up (title,
// data, flags), applies the common style, maximises it where asked, shows it modally, lets finish
// read what the user chose, and frees it. True when it was shown and closed; when any step
// raises, the window is freed, the failure is logged under Name and the result is False.
template<typename Window, typename Prepare, typename Finish>
bool OpenModal(const QString &Name, OpenAs How, Prepare &&prepare, Finish &&finish)
{
    return RunLogged(Name, [&] {
        const auto window = std::make_unique<Window>();
        prepare(*window);
        ShowStyledModal(window.get(), How);
        finish(*window);
    });
}

// The arguments of a window's constructor, for the open routine that creates it.
template<typename... Args>
struct WindowArgs
{
    explicit WindowArgs(Args... args)
        : values(std::move(args)...)
    {}
    std::tuple<Args...> values;
};

// As above for a Window constructed from Args: Window(args...).
template<typename Window, typename... Args, typename Prepare, typename Finish>
bool OpenModal(const QString &Name, OpenAs How, WindowArgs<Args...> Args_, Prepare &&prepare,
               Finish &&finish)
{
    return RunLogged(Name, [&] {
        const auto window =
            std::apply([](auto &&...args) { return std::make_unique<Window>(std::move(args)...); },
                       std::move(Args_.values));
        prepare(*window);
        ShowStyledModal(window.get(), How);
        finish(*window);
    });
}

template<typename Window, typename... Args, typename Prepare>
bool OpenModal(const QString &Name, OpenAs How, WindowArgs<Args...> Args_, Prepare &&prepare)
{
    return OpenModal<Window>(Name, How, std::move(Args_), std::forward<Prepare>(prepare),
                             [](Window &) {});
}

template<typename Window, typename Prepare>
bool OpenModal(const QString &Name, OpenAs How, Prepare &&prepare)
{
    return OpenModal<Window>(Name, How, std::forward<Prepare>(prepare), [](Window &) {});
}

template<typename Window>
bool OpenModal(const QString &Name, OpenAs How)
{
    return OpenModal<Window>(Name, How, [](Window &) {});
}
