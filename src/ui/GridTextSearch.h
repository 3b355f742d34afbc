#pragma once
// Finds the stored rows of a grid whose texts in some columns match a LIKE pattern, as the
// engine's like() decides, without a statement: a search over rows the grid already holds.
// The folded texts are made on the first search after a fill and kept until the next fill.

#include "platform/Database.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GridModel;

class GridTextSearch {
public:
    GridTextSearch(const GridModel *model, std::vector<int> columns);

    // The stored rows where at least one of the columns matches, in the fill's order. False when a
    // searched cell holds a value that is neither text nor null: the engine compares such a
    // value by a text form of its own, so the caller asks the engine instead.
    bool find(const TurkishLikePattern &pattern, std::vector<std::uint32_t> &storedRows);

private:
    // Checks the searched cells of a new fill (texts and nulls only) and counts their bytes.
    bool prepare();
    bool buildFolded();  // after prepare()

    const GridModel *m_model;
    std::vector<int> m_columns;
    std::uint64_t m_checkedFill = ~std::uint64_t(0);  // the fill whose cells were checked
    bool m_onlyTexts = false;
    size_t m_textBytes = 0;
    std::uint64_t m_foldedFill = ~std::uint64_t(0);   // the fill m_folded was made from
    bool m_foldedUsable = false;
    // Each stored row's searched cells folded, one after another; m_starts[k] is where cell k
    // begins (k = row * columns + column), with one more entry for the end. Nulls in m_null.
    struct FreeBuffer {
        void operator()(char *p) const;
    };
    std::unique_ptr<char, FreeBuffer> m_folded;
    size_t m_foldedBytes = 0;
    std::vector<std::uint32_t> m_starts;
    std::vector<bool> m_null;
};
