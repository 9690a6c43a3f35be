#pragma once

// Qt's own windows (file, print and message dialogs) speak the program's language: Brazilian
// Portuguese texts from Qt's translations and Brazilian dates and numbers.
class QtPortuguese {
public:
    // Once per application object, before the first window opens.
    static void Install();
};
