// vor_setpassword: stores a user's password as a salted yescrypt hash, or prints a hash.
//
//   vor_setpassword [--dir FOLDER] USER   the password is read from standard input (one line);
//                                         the database account from FOLDER/config.ini
//                                         (default: the current folder)
//   vor_setpassword --hash                prints the hash of the password read from stdin
//
// The password never comes from the command line, where other users could see it.
#include "request/QZ_Global.h"
#include "records/password.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

int usage()
{
    std::cerr << "usage: vor_setpassword [--dir FOLDER] USER   (password on standard input)\n"
                 "       vor_setpassword --hash                 (password on standard input)\n";
    return 1;
}

std::optional<std::string> readPassword()
{
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

int storeHash(const std::string& user, const std::string& hash)
{
    if (!std::filesystem::exists(kConfigFile)) {
        std::cerr << "vor_setpassword: no " << kConfigFile << " in " << std::filesystem::current_path().string()
                  << "\n";
        return 3;
    }
    std::string server, login, password;
    getAppConfig("SERVER", server, kServerWidth);
    getAppConfig("LOGIN", login, kLoginWidth);
    getAppConfig("PWD", password, kPasswordWidth);
    if (dbConnect(login, password, server) != 0) {
        std::cerr << "vor_setpassword: cannot connect to the database\n";
        return 3;
    }
    SqlBuilder sql;
    sql << "UPDATE VOR_Users SET PassWord = " << text(hash) << " WHERE UserName = " << text(user);
    DbStatement st(sql);
    int rc = st.execute();
    if (rc == -1) logSqlError(st);
    dbDisconnect();
    if (rc == 100) {
        std::cerr << "vor_setpassword: no user " << user << "\n";
        return 2;
    }
    if (rc != 0) {
        std::cerr << "vor_setpassword: the password could not be stored (see the SQL error log)\n";
        return 3;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string user;
    bool hashOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--hash") hashOnly = true;
        else if (arg == "--dir" && i + 1 < argc) {
            std::error_code ec;
            std::filesystem::current_path(argv[++i], ec);
            if (ec) {
                std::cerr << "vor_setpassword: cannot enter " << argv[i] << "\n";
                return 1;
            }
        } else if (user.empty() && !arg.empty() && arg[0] != '-') user = arg;
        else return usage();
    }
    if (hashOnly == !user.empty()) return usage();

    std::optional<std::string> password = readPassword();
    if (!password) {
        std::cerr << "vor_setpassword: no password on standard input\n";
        return 1;
    }
    std::optional<std::string> hash = hashPassword(*password);
    if (!hash) {
        std::cerr << "vor_setpassword: the password could not be hashed\n";
        return 3;
    }
    if (hashOnly) {
        std::cout << *hash << "\n";
        return 0;
    }
    return storeHash(user, *hash);
}
