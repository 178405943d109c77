#pragma once
// QZ_ProjectContacts: which contact persons of a project's customer belong to the project.
#include "request/QZ_Global.h"

#include <cstdint>

inline constexpr const char* kProjectContactKey = "QZ_ProjectContact";
inline constexpr std::uint32_t kTextFailed = 40012;  // shared: a save or read failed

extern int contactsProjectID;
extern int contactsCustomerID;
extern std::string pageMessage;

int projectContactsMain();
void projectContactsDispatch();
void saveContactPerson();
void printContactPerson(PageOutput& out);
TagTable projectContactsTags();
