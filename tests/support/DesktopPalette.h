#pragma once

// A desktop's palette, light or dark, with colours no default palette has, so that a test
// can tell where a painted colour came from.

#include <QColor>
#include <QPalette>

namespace fennaway::testing {

inline QPalette DesktopPalette(bool dark) {
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const char* colour) {
        p.setColor(role, QColor(colour));
    };
    set(QPalette::Window, dark ? "#2b2d30" : "#eff0f1");
    set(QPalette::WindowText, dark ? "#e8e8e8" : "#202124");
    set(QPalette::Base, dark ? "#1b1c1e" : "#fdfdfd");
    set(QPalette::AlternateBase, dark ? "#26282b" : "#f2f3f4");
    set(QPalette::Text, dark ? "#f0f0f0" : "#1a1a1a");
    set(QPalette::Button, dark ? "#35373b" : "#e6e7e9");
    set(QPalette::ButtonText, dark ? "#eeeeee" : "#222222");
    set(QPalette::Highlight, dark ? "#d08a2c" : "#2c6cd0");
    set(QPalette::HighlightedText, dark ? "#101010" : "#ffffff");
    set(QPalette::Light, dark ? "#45474b" : "#ffffff");
    set(QPalette::Midlight, dark ? "#3c3e42" : "#d8d9db");
    set(QPalette::Mid, dark ? "#5a5c60" : "#a9abae");
    set(QPalette::Dark, dark ? "#1e1f21" : "#8d8f92");
    return p;
}

} // namespace fennaway::testing
