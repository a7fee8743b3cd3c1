#pragma once
// The rows of a tab-separated data file under tests/, for the tests that hold a model to measured points.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zefo::test {

// The cells of every row after the header line; nothing when the file cannot be read or a row has fewer
// than minCells cells (a changed file must fail its test, not shrink it).
inline std::optional<std::vector<std::vector<std::string>>> ReadTabSeparatedRows(const std::string& path,
                                                                                  std::size_t minCells)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsOfLine(line);
        for (std::string cell; std::getline(cellsOfLine, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() < minCells)
            return std::nullopt;
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace zefo::test
