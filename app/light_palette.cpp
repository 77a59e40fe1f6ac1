#include "app/light_palette.h"

#include <QColor>

namespace vantrel {

namespace {

struct RoleColour {
    QPalette::ColorRole role;
    QRgb colour;
};

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kFace = 0xffefefef;          // button faces, a disabled field
constexpr QRgb kDisabledText = 0xff808080;  // still readable on white

// Active and inactive alike: a window without the focus looks the same.
constexpr RoleColour kEnabled[] = {
    {QPalette::Window, kWhite},
    {QPalette::WindowText, kBlack},
    {QPalette::Base, kWhite},
    {QPalette::AlternateBase, 0xfff5f5f5},
    {QPalette::ToolTipBase, 0xffffffdc},
    {QPalette::ToolTipText, kBlack},
    {QPalette::PlaceholderText, 0x80000000},
    {QPalette::Text, kBlack},
    {QPalette::Button, kFace},
    {QPalette::ButtonText, kBlack},
    {QPalette::BrightText, kWhite},
    {QPalette::Light, kWhite},
    {QPalette::Midlight, 0xffcacaca},
    {QPalette::Mid, 0xffb8b8b8},
    {QPalette::Dark, 0xff9f9f9f},
    {QPalette::Shadow, 0xff767676},
    {QPalette::Highlight, 0xff308cc6},
    {QPalette::HighlightedText, kWhite},
    {QPalette::Link, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff},
};

// Where a disabled control differs.
constexpr RoleColour kDisabled[] = {
    {QPalette::WindowText, kDisabledText}, {QPalette::Text, kDisabledText},
    {QPalette::ButtonText, kDisabledText}, {QPalette::Base, kFace},
    {QPalette::Highlight, 0xff919191},     {QPalette::Dark, 0xffbebebe},
    {QPalette::Shadow, 0xffb1b1b1},
};

}  // namespace

QPalette LightPalette() {
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const RoleColour& c : kEnabled) {
            palette.setColor(group, c.role, QColor::fromRgba(c.colour));
        }
    }
    for (const RoleColour& c : kDisabled) {
        palette.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.colour));
    }
    return palette;
}

}  // namespace vantrel
