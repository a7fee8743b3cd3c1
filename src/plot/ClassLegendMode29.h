#pragma once
// The names and units of the z, x and y quantities of a two-dimensional Monte Carlo plot whose cells show a
// density: the plot's title is built from them, and their values carry the cell normalisation.
#include <string>
#include <utility>

namespace zefo {

struct SubclassLegendMode29 {
    double first = 1.0;
    double second = 1.0;
    std::string name;
    std::string unit;

    SubclassLegendMode29() = default;
    SubclassLegendMode29(std::string name, std::string unit) : name(std::move(name)), unit(std::move(unit)) {}
    bool operator==(const SubclassLegendMode29&) const = default;
};

struct ClassLegendMode29 {
    SubclassLegendMode29 z, x, y;
    int mode = 2;       // z is differentiated by 0: x, 1: y, 2: x and y

    ClassLegendMode29() = default;
    ClassLegendMode29(std::string zName, std::string zUnit, std::string xName, std::string xUnit,
                      std::string yName, std::string yUnit)
        : z(std::move(zName), std::move(zUnit)), x(std::move(xName), std::move(xUnit)),
          y(std::move(yName), std::move(yUnit))
    {
    }

    // "dd( z [unit] ) / d( x [unit] ) / d( y [unit] ) " in mode 2, one differential fewer in modes 0 and 1.
    std::string BuildTitle() const;
    bool operator==(const ClassLegendMode29&) const = default;
};

} // namespace zefo
