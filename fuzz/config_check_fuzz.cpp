// The configuration-file check of both automata: whatever it calls valid must read as that kind
// only, load into the matching lattice and come back cell for cell through a save; whatever it
// refuses must not read at all.
#include "automata/ConfigFile.h"
#include "FuzzSupport.h"
#include "excitable/Lattice.h"
#include "lifelike/LatticeLife.h"
#include "lifelike/LatticeLifeWMemory.h"
#include "excitable/LatticeWMemory.h"

#include <cstddef>
#include <cstdint>

namespace {

using automata::ConfigContent;
using automata::FileFormat;
using automata::kMemoryFile;
using automata::kPlainFile;
using fuzz::require;

template <int States, class LatticeT>
void loadAndSave(const std::filesystem::path& input, const ConfigContent& read, const FileFormat& format, int fileType) {
    LatticeT lattice;
    require(lattice.loadSpaceFromFile(input), "a lattice refuses a file the check accepts");
    fuzz::checkLoaded<States>(lattice, read);
    const std::filesystem::path saved = fuzz::Scratch::instance().file("saved.txt");
    require(lattice.save(saved), "saving a loaded lattice failed");
    fuzz::checkSavedBack(saved, read, format, fileType);
}

// True when the check accepts the file for `format`. A file of another automaton's kind stops at
// its first word in the check and the reader alike, so only a recognised kind is read.
template <int States, class Plain, class Memory>
bool checkFormat(const std::filesystem::path& input, const FileFormat& format) {
    const automata::FileCheck check = automata::checkConfigFile(input, format);
    if (check.fileType == automata::kUnknownFile) {
        require(!check.valid(), "a file of no kind is valid");
        require(!check.status.error().empty(), "a file of no kind refused without a reason");
        return false;
    }
    require(check.fileType == kPlainFile || check.fileType == kMemoryFile, "a file of an unheard-of kind");
    const support::Result<ConfigContent> read = automata::readConfigFile(input, format, check.fileType);
    if (!check.valid()) {
        require(!check.status.error().empty(), "a file refused without a reason");
        require(!read, "a file the check refuses reads");
        return false;
    }
    require(read.ok(), "a file the check accepts does not read");
    const bool isPlain = check.fileType == kPlainFile;
    require(!automata::readConfigFile(input, format, isPlain ? kMemoryFile : kPlainFile), "a file reads as both kinds");
    require(read->grid.rows() == check.rows && read->grid.columns() == check.columns,
            "the check's sizes differ from the grid read");
    require(check.tau == (isPlain ? -1 : static_cast<int>(read->layers.size())),
            "the check's depth differs from the layers read");
    for (const automata::Grid& layer : read->layers)
        require(layer.sameShape(read->grid), "a history layer shaped unlike the grid");

    if (isPlain)
        loadAndSave<States, Plain>(input, *read, format, kPlainFile);
    else
        loadAndSave<States, Memory>(input, *read, format, kMemoryFile);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietDiagnostics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& input = fuzz::Scratch::instance().input(data, size);
    const bool excitable = checkFormat<3, excitable::Lattice, excitable::LatticeWMemory>(input, automata::kExcitableFormat);
    const bool life = checkFormat<2, lifelike::LatticeLife, lifelike::LatticeLifeWMemory>(input, automata::kLifeFormat);
    require(!(excitable && life), "a file valid for both automata");
    return 0;
}
