// Reading a photo's file whole, as the album's thumbnails and a pick read it before decoding: a
// small phone photo (300 KB), a camera photo (3 MB) and a long shop picture (12 MB). Beside each
// stands the floor of the same read: one buffer of the file's size filled by the system's reads.
#include "SideBySide.h"
#include "TempFolder.h"

#include "kit/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::filesystem::path photoFile(const testing_support::TempFolder& folder, int64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = char((i * 2654435761u) >> 13);
    }
    std::filesystem::path file = folder.path() / "photo.jpg";
    kit::writeFileAtomically(file, bytes);
    return file;
}

void BM_ReadPhotoFile(benchmark::State& state) {
    testing_support::TempFolder folder;
    std::filesystem::path file = photoFile(folder, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::readFile(file));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPhotoFile)->Arg(300 << 10)->Arg(3 << 20)->Arg(12 << 20)->Unit(benchmark::kMicrosecond);

void BM_FloorReadOfKnownSize(benchmark::State& state) {
    testing_support::TempFolder folder;
    std::filesystem::path file = photoFile(folder, state.range(0));
    for (auto _ : state) {
        int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(descriptor, &info);
        std::string bytes(static_cast<size_t>(info.st_size), '\0');
        size_t filled = 0;
        while (filled < bytes.size()) {
            ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (count <= 0) {
                break;
            }
            filled += static_cast<size_t>(count);
        }
        ::close(descriptor);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloorReadOfKnownSize)->Arg(300 << 10)->Arg(3 << 20)->Arg(12 << 20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runSideBySide(argc, argv,
                                {{"BM_ReadPhotoFile/307200", "BM_FloorReadOfKnownSize/307200", 1.2},
                                 {"BM_ReadPhotoFile/3145728", "BM_FloorReadOfKnownSize/3145728", 1.2},
                                 {"BM_ReadPhotoFile/12582912", "BM_FloorReadOfKnownSize/12582912", 1.2}});
}
