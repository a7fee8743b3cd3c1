#pragma once
// The text styles and switches of the cells of nuclide-chart plots: how the identification text (element
// name) and the value text of a cell are written, and whether cells get borders, grid lines and band
// lines. The program-wide record is read from the settings file ([RDG_Ident] and [RDG_Value]); every new
// plot takes a copy of it, which the identification dialog edits.

namespace zefo {

// One text style of a chart cell.
struct s_ident_text {
    int Width = 0;      // width step of the font (size code)
    int Height = 0;     // height step of the font (size code)
    int Italic = 0;
    int Bold = 0;
    int Under = 0;      // underlined
    int Show = 1;       // 0 always, 1 only when the cell is large enough, other values never
    int Color = 0;      // text style 0-5 of the chart painter
    int VShift = 0;     // vertical shift in twentieths of the cell height
    bool operator==(const s_ident_text&) const = default;
};

// The member defaults are those of a new record (InitIdentOptions); the program-wide record starts from
// ProgramIdentOptionsDefaults() before the settings file overwrites it.
struct s_ident_options {
    s_ident_text identText;     // [RDG_Ident]: the identification text
    s_ident_text valueText;     // [RDG_Value]: the value text
    int Dim = 1;                // append the unit text to values
    int Sec = 1;                // show half-lives
    int SecS = 0;               // a value text ending in "sec" is cut to end in "s"
    int BorderColor = 0;        // 0x00BBGGRR, the colour of cell borders
    int CellBorder = 0;         // frame each cell in BorderColor
    int Grid = 1;               // grid lines of the chart (the axis grid is then left out)
    int Slits = 1;              // 2: the chart draws the band lines itself; not 0: the axes leave them out

    // Both text styles and the seven switches.
    static void Assign(s_ident_options& destination, const s_ident_options& source) { destination = source; }
    bool operator==(const s_ident_options&) const = default;
};

// The defaults of a new record.
inline void InitIdentOptions(s_ident_options& record) { record = s_ident_options{}; }

// The settings file's defaults of the program-wide record.
constexpr s_ident_options ProgramIdentOptionsDefaults()
{
    s_ident_options record;
    record.identText = {0, 1, 0, 1, 0, 1, 0, 0};
    record.valueText = {-2, -2, 1, 0, 0, 1, 0, 0};
    record.BorderColor = 8302127;
    return record;
}

inline void ResetIdentOptionsToDefaults(s_ident_options& record) { record = ProgramIdentOptionsDefaults(); }

} // namespace zefo
