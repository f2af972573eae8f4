#pragma once
// A font by the platform's names ("STHeitiSC-Light", "Arial-BoldItalicMT", the system font) mapped
// to installed fontconfig faces: Chinese always falls back to Noto Sans CJK SC, Latin uses
// Liberation or DejaVu. Sizes are in points; line metrics are the phone's (see lineHeight()).

#include <string>
#include <string_view>

namespace kit::ui {

class Font {
public:
    // The system font at 17 pt.
    Font();

    static Font system(double pointSize);
    static Font boldSystem(double pointSize);
    static Font italicSystem(double pointSize);
    // A named font; an unknown name gives the system font of that size (never fails).
    static Font named(std::string_view name, double pointSize);

    // The name the font was asked for ("" for the system fonts).
    const std::string& name() const { return m_name; }
    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    // The CSS weight the font's name asks for (400 regular, 500 medium, 700 bold).
    int weight() const { return m_weight; }
    Font withSize(double pointSize) const;

    // The fontconfig family list the font draws with, e.g. "Liberation Sans,DejaVu Sans,Noto Sans CJK SC".
    const std::string& families() const { return m_families; }
    // The family the font's own (Latin) face resolves to on this machine, e.g. "Liberation Sans".
    std::string resolvedFamily() const;

    // Points: the distance between baselines (1.2 × the size, whichever face draws, so boxes sized
    // for N lines of the phone's font show N lines), above and below the baseline (descender is
    // negative, as the platform reports it). Text layouts place their lines by these.
    double lineHeight() const;
    double ascender() const;
    double descender() const;

    friend bool operator==(const Font& a, const Font& b) {
        return a.m_name == b.m_name && a.m_pointSize == b.m_pointSize && a.m_bold == b.m_bold &&
               a.m_italic == b.m_italic && a.m_families == b.m_families && a.m_weight == b.m_weight;
    }

private:
    std::string m_name;
    std::string m_families;
    double m_pointSize = 17;
    int m_weight = 400;
    bool m_bold = false;
    bool m_italic = false;
};

} // namespace kit::ui
