// A page file turned in place by quarter turns, never re-encoded: a CCITT G4 page gets exactly its
// pixels turned and stays G4; a JPEG page is turned losslessly on its coefficients where its size
// allows, otherwise the turn is recorded in its orientation tag and its compressed data kept as it
// is. The turned file replaces the page through the durable writer, so the name shows the page before
// or after the turn, never a part of either.
#pragma once

#include <string>

namespace orl {

class PageTurn {
public:
    enum class Status {
        // The pixels (G4) or the coefficients (JPEG) were turned.
        Turned,
        // The JPEG's orientation tag records the turn; its data is unchanged.
        Tagged,
        // The page is damaged, or of a kind that is not turned: it stays as it was.
        BadPage,
        // The turned page could not be written (a read-only folder, a full disk): it stays as it was.
        NotWritten,
    };
    struct Result {
        Status status = Status::Turned;
        // Why not, in one English sentence; empty when turned.
        std::string reason;

        bool Ok() const { return status == Status::Turned || status == Status::Tagged; }
    };

    // Turns the page at `file` clockwise: 1 right, 2 upside down, 3 left.
    static Result Turn(const std::string& file, unsigned quarterTurns);
};

} // namespace orl
