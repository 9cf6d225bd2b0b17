// The sample sources as the sample tests read them: the fields of each '|'-separated line
// (blank lines and comments, beginning with '#' or ';', skipped).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> SampleRows(const std::filesystem::path& file)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        std::vector<std::string> fields;
        std::stringstream s(line);
        std::string f;
        while (std::getline(s, f, '|'))
            fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}
