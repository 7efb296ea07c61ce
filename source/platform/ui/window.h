// The window model shared by every backend: top-level windows with a window procedure, menu and
// user data; dialogs and their controls are windows too, as on Win32, so one handle type (HWND)
// names all of them. A handle stays safe to pass after its window is destroyed: every call
// checks it first and then does nothing.
#pragma once

#include <string>

#include "platform/ui/ui_types.h"

class Ui_Menu;
using HMENU = Ui_Menu*;

enum class Window_Kind { Top_Level, Dialog, Control };

// The stock brushes a window class paints its client area with where the program draws
// nothing (values as Win32 numbers them).
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;

// A registered window class: its procedure and background brush.
struct Window_Class {
    WNDPROC Proc = nullptr;
    int Background_Brush = BLACK_BRUSH;
};

class Ui_Window {
public:
    explicit Ui_Window(Window_Kind kind = Window_Kind::Top_Level) : Kind(kind) {}
    virtual ~Ui_Window() = default;
    Ui_Window(const Ui_Window&) = delete;
    Ui_Window& operator=(const Ui_Window&) = delete;

    const Window_Kind Kind;
    std::string Title;       // a window's caption, a control's text
    std::string Class_Name;  // top-level windows
    WNDPROC Proc = nullptr;  // top-level windows
    HWND Parent = nullptr;   // the owner of a window or dialog; the dialog of a control
    LPARAM User_Data = 0;
    HMENU Menu = nullptr;
    int Client_Width = 0;
    int Client_Height = 0;
    int Background_Brush = BLACK_BRUSH;  // top-level windows: their class's
    bool Visible = false;
    void* Backend_Data = nullptr;  // the backend's own record (widgets), or null
    bool Destroying = false;       // WM_DESTROY is under way
};

// Registers a window class by name; false when the name is empty, the procedure is null or the
// class exists already.
bool Register_Window_Class(const char* class_name, WNDPROC proc,
                           int background_brush = BLACK_BRUSH);

// Creates a hidden top-level window of a registered class with the given client-area size and
// menu (may be null), sends it WM_CREATE and answers it; null when the class is unknown or
// WM_CREATE answered -1.
HWND Create_Window(const char* class_name, const char* title, int client_width, int client_height,
                   HMENU menu, HWND owner = nullptr);

// Sends WM_DESTROY and frees the window (a dialog with its controls); false for a stale handle.
bool Destroy_Window(HWND window);
bool Is_Window(HWND window);

// SW_SHOW and its relatives show the window, SW_HIDE hides it; answers whether it was visible.
bool Show_Window(HWND window, int command);
// Paints a window now: a shown dialog receives WM_PAINT.
bool Update_Window(HWND window);
// Brings the window to the front; the foreground window is the one last brought there while it
// lives (null when none is).
bool Set_Foreground_Window(HWND window);
HWND Get_Foreground_Window();

bool Set_Window_Text(HWND window, const char* text);
std::string Get_Window_Text(HWND window);

// The window's own word (GWLP_USERDATA); Set answers the previous value.
LPARAM Set_Window_User_Data(HWND window, LPARAM data);
LPARAM Get_Window_User_Data(HWND window);

// The default handling: WM_CLOSE destroys the window; everything else answers 0.
LRESULT Def_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The owner as a transcript names it: its title in quotes, or none.
std::string Describe_Owner(HWND owner);

// The first top-level window still open (the program's main window), or null.
HWND Main_Window();

// Destroys every window and menu and empties the message queue (between tests and sessions).
void Reset_Ui_State();
