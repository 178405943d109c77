#pragma once
// The routes of every built program as the programs themselves list them ("<program>
// --routes"), read from the listing the build wrote: the suites that make a case of every
// route that changes data (forged requests, one-time tokens, failed commits) take them here.
#include "pageenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace routelist {

inline std::vector<std::string> builtPrograms()
{
    std::vector<std::string> names;
    std::stringstream list(VOR_BUILT_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

struct Listed {
    std::vector<std::string> changing;  // "field=value"
    std::vector<std::string> creating;  // "field=value", of these the ones that create rows
    std::vector<std::string> counting;  // of these the ones that take a script's counted token
    int pages = 0;
};

inline void readRouteLine(const std::string& line, Listed& listed)
{
    std::vector<std::string> column;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) column.push_back(cell);
    const bool action = (column.size() == 4 || column.size() == 5) && column[0] == "action";
    if (action && (column[3] == "changes" || column[3] == "creates")) listed.changing.push_back(column[1] + "=" + column[2]);
    if (action && column[3] == "creates") listed.creating.push_back(column[1] + "=" + column[2]);
    if (action && column[3] == "creates" && column.size() == 5 && column[4] == "counted")
        listed.counting.push_back(column[1] + "=" + column[2]);
    if (!column.empty() && column[0] == "page") ++listed.pages;
}

// Asks the program itself.
inline Listed listRoutes(const std::string& program)
{
    Listed listed;
    const std::string command = testsupport::ProgramEnv::programPath(program) + " --routes";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return listed;
    std::string text;
    for (int c; (c = std::fgetc(pipe)) != EOF;) text += static_cast<char>(c);
    pclose(pipe);
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) readRouteLine(line, listed);
    return listed;
}

// Every built program's tables as the build listed them ("<program>\t<its line>"): read once
// by each test process, where asking every program would cost a start of each.
inline std::map<std::string, Listed> listedRoutes()
{
    std::map<std::string, Listed> byProgram;
    for (const std::string& program : builtPrograms()) byProgram[program];
    std::stringstream lines(testsupport::readFile(VOR_ROUTES_FILE));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const auto program = byProgram.find(line.substr(0, tab));
        if (program != byProgram.end()) readRouteLine(line.substr(tab + 1), program->second);
    }
    return byProgram;
}

struct ChangingRoute {
    std::string program;
    std::string route;  // "field=value"
    bool counting = false;  // takes a script's counted token ("<token>.<n>")
};

inline void PrintTo(const ChangingRoute& r, std::ostream* os) { *os << r.program << " " << r.route; }

// Read when the tests are listed: a route a program adds becomes a test of its own.
inline std::vector<ChangingRoute> changingRoutes()
{
    std::vector<ChangingRoute> routes;
    for (const auto& [program, listed] : listedRoutes())
        for (const std::string& route : listed.changing) routes.push_back({program, route});
    return routes;
}

inline std::vector<ChangingRoute> creatingRoutes()
{
    std::vector<ChangingRoute> routes;
    for (const auto& [program, listed] : listedRoutes())
        for (const std::string& route : listed.creating)
            routes.push_back({program, route,
                              std::find(listed.counting.begin(), listed.counting.end(), route) != listed.counting.end()});
    return routes;
}

inline std::string routeTestName(const ::testing::TestParamInfo<ChangingRoute>& info)
{
    std::string name = info.param.program + "_" + info.param.route;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace routelist
