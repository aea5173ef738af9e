// The end of qpdf's pipeline: the PDF's bytes, gathered into large writes, into a durable file.
#pragma once

#include <qpdf/Pipeline.hh>

#include <string>
#include <string_view>

namespace orl {

class DurableFile;

class DurableOutput : public Pipeline {
public:
    explicit DurableOutput(DurableFile& file);

    void write(unsigned char const* data, size_t length) override;
    void finish() override;
    // errno of the first write that failed; 0 when every write succeeded.
    int Error() const { return m_error; }

private:
    void Drain();
    void Put(std::string_view bytes);

    DurableFile& m_file;
    std::string m_buffer;
    int m_error = 0;
};

} // namespace orl
