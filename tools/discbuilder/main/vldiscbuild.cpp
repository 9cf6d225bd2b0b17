// vldiscbuild: builds the sample disc folder from the sample sources.
//
//   vldiscbuild SAMPLE_FOLDER DISC_FOLDER [UPDATE_SET_FOLDER]
//
// SAMPLE_FOLDER holds articles/, database/ and pictures/ (see sample/README.md); DISC_FOLDER
// receives info_dat/ with the content archive, the content index, the database, the splash
// picture and the show and place lists. When SAMPLE_FOLDER has updates/, the update set that
// the loopback update server serves is written beside the disc: UPDATE_SET_FOLDER, by default
// the folder "update-set" next to DISC_FOLDER.
#include "SampleDisc.h"
#include "UpdateSetWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: vldiscbuild SAMPLE_FOLDER DISC_FOLDER [UPDATE_SET_FOLDER]\n");
        return 2;
    }
    try {
        discbuilder::SampleDiscReport report = discbuilder::BuildSampleDisc(argv[1], argv[2]);
        std::printf("vldiscbuild: %zu articles, %zu picture records, %zu picture files, %zu text files, %zu list "
                    "files, %zu movie files written to %s\n",
                    report.articles.size(), report.pictureRecords.size(), report.pictures.size(), report.texts.size(),
                    report.lists.size(), report.movies.size(),
                    report.dataFolder.string().c_str());
        const std::filesystem::path updates = std::filesystem::path(argv[1]) / "updates";
        if (std::filesystem::is_directory(updates)) {
            std::filesystem::path disc = std::filesystem::absolute(argv[2]).lexically_normal();
            if (!disc.has_filename())
                disc = disc.parent_path();
            const std::filesystem::path set = argc == 4 ? std::filesystem::path(argv[3])
                                                        : disc.parent_path() / "update-set";
            const discbuilder::UpdateSetReport sets = discbuilder::WriteUpdateSet(updates, set);
            std::printf("vldiscbuild: %zu update set files written to %s\n", sets.files.size(),
                        sets.folder.string().c_str());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vldiscbuild: %s\n", e.what());
        return 1;
    }
}
