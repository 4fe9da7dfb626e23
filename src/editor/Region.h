#pragma once

#include <cstdint>
#include <string_view>

// Reads a region field as the C library's atol would, without its undefined
// behaviour on overflow: leading white space, an optional sign, then decimal
// digits up to the first other character, accumulated modulo 2^32; no digit
// gives 0. The result is narrowed to its low 16 bits, two's complement, so
// "65536" reads as 0, "65535" as -1 and "32768" as -32768.
std::int16_t ParseRegionField(std::string_view text);

// The rectangle of dots a move, copy or undo works on, and where it goes.
// Ends are inclusive; an end below its start makes the region empty.
struct Region {
    int startColumn = 0;
    int endColumn = 0;
    int startRow = 0;
    int endRow = 0;
    int columnOffset = 0;
    int rowOffset = 0;

    static constexpr int MaxRows = 32;
    static constexpr int MaxColumns = 128;

    // Rows and columns a pass visits: a region larger than the undo buffers
    // is cut to the first 32 rows and 128 columns from its start, so a pass
    // always ends and never writes outside them.
    int RowCount() const { return clippedCount(startRow, endRow, MaxRows); }
    int ColumnCount() const { return clippedCount(startColumn, endColumn, MaxColumns); }

    // Calls visit(column, row, rowIndex, columnIndex) for every cell, row by
    // row from the start row and column by column from the start column.
    template <class Visit> void ForEachCell(Visit&& visit) const {
        const int rows = RowCount(), columns = ColumnCount();
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                visit(startColumn + j, startRow + i, i, j);
    }

private:
    static int clippedCount(int start, int end, int limit) {
        if (end < start)
            return 0;
        const int count = end - start + 1;
        return count < limit ? count : limit;
    }
};
