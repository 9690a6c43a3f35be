#pragma once

#include <QString>

#include <functional>

// Every message box of the program goes through here, so that tests can record the boxes and
// answer them without a modal loop.
enum class BoxIcon { None, Information, Warning, Critical, Question };
// OkOpenFolder: "Abrir pasta" beside "Ok", for a box that tells where a file was written.
enum class BoxButtons { Ok, YesNo, OkOpenFolder };
// The button that Enter chooses on a Yes/No box.
enum class BoxDefault { Yes, No };

struct BoxRequest {
    QString title;
    QString text;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    BoxDefault defaultButton = BoxDefault::Yes;
};

class MessageBoxes {
public:
    // Returns true when the user chose Yes (or Ok on a box with one button, or "Abrir pasta").
    using Handler = std::function<bool(const BoxRequest&)>;

    static bool Show(const BoxRequest& request);

    // Replaces the real boxes (tests); an empty handler restores them.
    static void SetHandler(Handler handler);

private:
    static bool ShowReal(const BoxRequest& request);
};
