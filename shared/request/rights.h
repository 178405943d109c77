#pragma once
// Who may do what: the house table of rights as code. The menu shows what these functions
// allow, and every handler asks them before it changes or shows anything, so that a request
// the menu would not offer gets the same answer as a click on a greyed entry.
#include "sqlbuilder.h"

#include <string>
#include <string_view>

// The stored roles. Every other stored value (the user import's 99 included) has a member's
// rights.
enum class Role : int { Administrator = 1, ProjectLeader = 2, Member = 3 };

Role roleOf(int storedRole);
// The signed-in user's role.
Role currentRole();
// The role's number, as help file names and stored rows carry it.
int roleNumber(Role role);

// One function per row of the table.
// Own time, material, calendar, month reports; about, help, log-out; the project finder
// (view), the activity list.
bool mayUseOwnPages(Role role = currentRole());
// Time and material of another user (who must exist and be active: requestUser).
bool mayActForOthers(Role role = currentRole());
// Monthly, project time and salary reports (view); invoice bases.
bool mayReport(Role role = currentRole());
// Create projects; change, price, staff and delete the projects he leads (mayChangeProject
// says which), and their contacts.
bool mayManageProjects(Role role = currentRole());
// Invoices, booking, journals, invoice print, accounting and payroll export files, the
// list-data service. A project leader's share of invoicing, the bases, is mayReport.
bool mayInvoice(Role role = currentRole());
// Other users, the user import, groups, other users' calendars, company-wide holidays and
// week settings, company settings, changes to any register, the structure store, the
// consistency check and the SQL error log.
bool mayAdminister(Role role = currentRole());
// Reading the registers (customers, suppliers, articles, activities) as their pages offer
// them: search, view, export.
bool mayReadRegisters(Role role = currentRole());
// His own user record: names, contact data, password (not role, group, rates or active
// state).
bool mayEditOwnUserRecord(Role role = currentRole());

// Whether the signed-in user may change, price, staff a project or choose its contacts:
// an administrator any stored project; a project leader (role 2) a project whose stored
// leader he is; nobody else, also not a member whom a project names as its leader.
// mayChangeProject reads the stored leader (one statement, none for a member) and is false
// for a project that does not exist; mayChangeProjectLedBy takes the leader already read.
bool mayChangeProject(int projectId);
bool mayChangeProjectLedBy(std::string_view storedLeader);

// For statements over users: the stored roles that may lead projects (those that
// mayManageProjects allows), as the condition "User_Role IN (1, 2)".
SqlBuilder projectLeaderRoleCondition();

// True when a user of that name exists (VOR_Users and QZ_Users) and is active. Runs one
// statement; a failed one is logged and counts as not active.
bool isActiveUser(std::string_view userName);

// The user a request acts on: the name posted in `field` when the signed-in user may act
// for others and that user exists and is active; otherwise the signed-in user, whatever
// the request names. A name longer than a user name can be (kUserNameWidth - 1
// characters) is no name.
std::string requestUser(std::string_view field = "UserName");

// True while at least one user is an active administrator: role 1 and active in QZ_Users,
// his identity (VOR_Users) not deactivated. Runs one statement; a failed one is logged and counts as none, so
// a change that asks inside its transaction is rolled back rather than risk the company
// without anyone who can administer it.
bool hasActiveAdministrator();

// A change that may deactivate, demote or delete an administrator takes this lock first, in
// its transaction, and asks hasActiveAdministrator after its statements: two such changes at
// once take turns, and the second sees what the first left (two administrators deactivating
// each other cannot both succeed). False when the lock's statement failed (logged).
bool lockAdministrators();

