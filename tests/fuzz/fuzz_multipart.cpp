// Multipart form data into the entry list. The first byte chooses the run: bit 0 a program
// that keeps uploads, bit 1 a small upload limit, bits 4-7 a content length that many bytes
// beyond the body (which must then fail as cut short). Files are never written here.
#include "form.h"
#include "multipart.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

    runtimeOptions = RuntimeOptions{};
    runtimeOptions.storeUploads = mode & 1;
    uploadSettings = UploadSettings{};
    if (mode & 2) uploadSettings.maxSize = 16;
    const int missing = mode >> 4;

    freeFormEntries();
    int r = parseMultipartText(body, static_cast<int>(body.size()) + missing);
    check(r == 0 || r == 2);
    if (missing > 0) check(r == 2);

    for (const FormEntry& e : formEntries) {
        // A zero byte in a text part makes it malformed: no accessor hands it out.
        check(e.malformed || e.name.find('\0') == std::string::npos);
        check(e.malformed || e.value.find('\0') == std::string::npos);
        check(e.storedName.empty());
        if (!e.isFile) {
            check(e.value.size() <= kPlainPartValueMax);
            check(e.uploadStatus == 0 && !e.filePending);
        }
        if (e.filePending) {
            check(runtimeOptions.storeUploads);
            check(!e.fileData.empty() || r != 0);
        } else {
            check(e.fileData.empty());
        }
        // The accessors read the first part of a name: a malformed one is a bad value.
        const FormEntry* first = &e;
        for (const FormEntry& other : formEntries)
            if (other.name == e.name) {
                first = &other;
                break;
            }
        std::string s;
        int rs = getFormString(e.name, s, 64);
        if (first->malformed) check(rs == FormBadType && s.empty());
        else check(rs == FormSuccess || rs == FormTruncated || rs == FormEmpty);
    }
    freeFormEntries();
    return 0;
}
