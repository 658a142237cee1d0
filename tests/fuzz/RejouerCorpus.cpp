// The main of a fuzz target built without libFuzzer: every file of the folders (or the files)
// given runs once through LLVMFuzzerTestOneInput, so the inputs that once failed stay tested by
// any compiler. A missing folder holds no input.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille);

namespace {

void Rejouer(const std::filesystem::path& Fichier)
{
    std::ifstream flux(Fichier, std::ios::binary);
    const std::vector<char> octets{std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size());
}

} // namespace

int main(int argc, char** argv)
{
    int nombre = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path chemin(argv[i]);
        std::error_code erreur;
        if (std::filesystem::is_directory(chemin, erreur)) {
            for (const auto& entree : std::filesystem::recursive_directory_iterator(chemin))
                if (entree.is_regular_file()) {
                    Rejouer(entree.path());
                    ++nombre;
                }
        } else if (std::filesystem::is_regular_file(chemin, erreur)) {
            Rejouer(chemin);
            ++nombre;
        }
    }
    std::printf("%d entrées rejouées\n", nombre);
    return 0;
}
