// Bilevel rows compressed as CCITT G4 by libtiff's own encoder, for bilevel pages that were decoded
// from another encoding: far smaller than Flate on text. Each write is one row, packed, most
// significant bit first, its 0 bits coded as white runs; the rows are gathered in a memory file and
// finish() hands the G4 data on.
#pragma once

#include <qpdf/Pipeline.hh>

#include <string>

typedef struct tiff TIFF;

namespace orl {

class G4Encoder : public Pipeline {
public:
    // Throws PageError naming `file` when the encoder cannot be set up.
    G4Encoder(const std::string& file, unsigned width, unsigned height, Pipeline* next);
    ~G4Encoder() override;
    G4Encoder(const G4Encoder&) = delete;
    G4Encoder& operator=(const G4Encoder&) = delete;

    void write(unsigned char const* row, size_t length) override;
    void finish() override;

private:
    [[noreturn]] void Fail() const;

    std::string m_file;
    int m_fd = -1;
    TIFF* m_tiff = nullptr;
    std::size_t m_rowBytes;
    unsigned m_row = 0;
};

} // namespace orl
