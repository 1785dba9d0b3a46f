#pragma once

#include "data/runlogged.h"

#include <QScopeGuard>
#include <QString>

#include <functional>
#include <memory>
#include <tuple>

class QWidget;

// Whether an open routine shows its window at the size of the screen.
enum class OpenAs { Normal, Maximized };

// Applies the common style, maximises the window where asked and shows it modally; returns when
// it is closed, also when it closed while it was showing.
void ShowStyledModal(QWidget *Window, OpenAs How);

// What an open routine does around its window: load before the window is created (the data that
// it binds at its creation, a progress line), unload after it is freed, also after a failure
// (unload's own failure ends quietly).
struct OpenData
{
    std::function<void()> load = {};
    std::function<void()> unload = {};
};

namespace OpenWindowDetail {

template<typename Window, typename Create, typename Prepare, typename Finish>
void open(OpenAs How, const OpenData &Data, Create &&create, Prepare &prepare, Finish &finish)
{
    const auto unload = qScopeGuard([&Data] {
        if (Data.unload)
            RunQuiet(Data.unload);
    });
    if (Data.load)
        Data.load();
    const std::unique_ptr<Window> window = create();
    prepare(*window);
    ShowStyledModal(window.get(), How);
    finish(*window);
}

template<typename Window>
auto createDefault()
{
    return [] { return std::make_unique<Window>(); };
}

} // namespace OpenWindowDetail

// The arguments of a window's constructor, for the open routine that creates it.
template<typename... Args>
struct WindowArgs
{
    explicit WindowArgs(Args... args)
        : values(std::move(args)...)
    {}
    std::tuple<Args...> values;

    template<typename Window>
    auto creator()
    {
        return [this] {
            return std::apply(
                [](auto &&...args) { return std::make_unique<Window>(std::move(args)...); },
                std::move(values));
        };
    }
};

// The open routine that most windows share: creates a Window, lets prepare set it up (title,
// data, flags), applies the common style, maximises it where asked, shows it modally, lets finish
// read what the user chose, and frees it. True when it was shown and closed; when any step
// raises, the window is freed, the failure is logged under Name and the result is False.
template<typename Window, typename Prepare, typename Finish>
bool OpenModal(const QString &Name, OpenAs How, Prepare &&prepare, Finish &&finish)
{
    return RunLogged(Name, [&] {
        OpenWindowDetail::open<Window>(How, {}, OpenWindowDetail::createDefault<Window>(), prepare,
                                       finish);
    });
}

// As above for a Window constructed from Args: Window(args...).
template<typename Window, typename... Args, typename Prepare, typename Finish>
bool OpenModal(const QString &Name, OpenAs How, WindowArgs<Args...> Args_, Prepare &&prepare,
               Finish &&finish)
{
    return RunLogged(Name, [&] {
        OpenWindowDetail::open<Window>(How, {}, Args_.template creator<Window>(), prepare, finish);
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

// The quiet open routine, for the windows whose failure the design neither shows nor logs (the
// caller learns of it by the result): as OpenModal, with Data's load before the window is created
// and its unload after it is freed.
template<typename Window, typename Prepare, typename Finish>
bool OpenQuiet(OpenAs How, const OpenData &Data, Prepare &&prepare, Finish &&finish)
{
    return RunQuiet([&] {
        OpenWindowDetail::open<Window>(How, Data, OpenWindowDetail::createDefault<Window>(),
                                       prepare, finish);
    });
}

template<typename Window, typename Prepare>
bool OpenQuiet(OpenAs How, const OpenData &Data, Prepare &&prepare)
{
    return OpenQuiet<Window>(How, Data, std::forward<Prepare>(prepare), [](Window &) {});
}

template<typename Window>
bool OpenQuiet(OpenAs How, const OpenData &Data = {})
{
    return OpenQuiet<Window>(How, Data, [](Window &) {});
}
