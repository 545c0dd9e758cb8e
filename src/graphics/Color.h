// Color: a colour as red, green, blue and alpha components from 0 to 1.
#pragma once

#include <QColor>

namespace graphics {

struct Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;

    QColor toQColor() const { return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)); }
    static Color fromQColor(const QColor& c) { return {c.redF(), c.greenF(), c.blueF(), c.alphaF()}; }

    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite{1.0, 1.0, 1.0, 1.0};
inline constexpr Color kGrey{0.5, 0.5, 0.5, 1.0};
inline constexpr Color kBlack{0.0, 0.0, 0.0, 1.0};
inline constexpr Color kBlue{0.0, 0.0, 1.0, 1.0};

}  // namespace graphics
