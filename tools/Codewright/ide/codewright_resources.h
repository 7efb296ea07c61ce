// The user-interface resources of Codewright: the main menu, the dialog templates and the ids
// of their commands and controls, registered with the platform layer at start-up.
#pragma once

// Menu 102 and its commands.
constexpr int IDR_MAIN_MENU = 102;
constexpr unsigned ID_FILE_NEW_PROJECT = 40003;
constexpr unsigned ID_FILE_OPEN_PROJECT = 40002;
constexpr unsigned ID_FILE_SAVE_PROJECT = 40011;
constexpr unsigned ID_FILE_SAVE_PROJECT_AS = 40015;
constexpr unsigned ID_FILE_EXIT = 2;
constexpr unsigned ID_PROJECT_FILES = 40009;
constexpr unsigned ID_PROJECT_DIRECTORIES = 40012;
constexpr unsigned ID_PROJECT_DEFINED_VALUES = 40018;
constexpr unsigned ID_PROJECT_SETTINGS = 40013;
constexpr unsigned ID_BUILD_PROJECT = 40014;
constexpr unsigned ID_BUILD_COMPILATION_ERRORS = 40016;
constexpr unsigned ID_BUILD_LINK_ERRORS = 40017;

// Dialogs.
constexpr int IDD_PROJECT_FILES = 109;
constexpr int IDD_PROJECT_SETTINGS = 112;
constexpr int IDD_ERROR_LIST = 113;
constexpr int IDD_PROJECT_DEFINES = 114;

// Controls.
constexpr int IDC_LIST = 1027;
constexpr int IDC_ADD_FILE = 1028;
constexpr int IDC_DELETE_SELECTED = 1031;
constexpr int IDC_DEBUG_INFO = 1032;
constexpr int IDC_SOURCE_PATH = 1033;
constexpr int IDC_TARGET_PATH = 1034;
constexpr int IDC_BROWSE_SOURCE = 1035;
constexpr int IDC_BROWSE_TARGET = 1036;
constexpr int IDC_ENTRY =
    1036;  // the entry of dialog 114 (the same id as dialog 112's second Browse)
constexpr int IDC_DEFINE = 1037;

// Registers the menu and the dialog templates (again harmlessly).
void Register_Codewright_Resources();
