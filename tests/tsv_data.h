#pragma once

// The rows of a tab-separated file in tests/data, header left out: the published tables the
// calendar's tests read afresh.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> ReadTsv(const std::string& name) {
    std::ifstream in(std::string(MEIHUA_TEST_DATA_DIR) + "/" + name);
    EXPECT_TRUE(in) << "cannot open " << name;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream fieldStream(line);
        for (std::string field; std::getline(fieldStream, field, '\t');) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}
