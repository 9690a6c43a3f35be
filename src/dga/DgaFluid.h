#pragma once

#include <QString>

// The families of insulating fluids, told apart by the equipment's fluid name (case and accents
// ignored). Each family is read by the methods published for it.
class DgaFluid {
public:
    enum class Family { Mineral, NaturalEster, SyntheticEster, Silicone };

    // An empty or unknown name is mineral oil.
    static Family FamilyOf(const QString& fluidName);
    // Whether the name says mineral oil ("mineral", "naftênico", "parafínico").
    static bool NamesMineralOil(const QString& fluidName);

    // "óleo mineral", "éster natural", "éster sintético", "silicone".
    static QString Name(Family family);
    // "mineral", "ester_natural", "ester_sintetico", "silicone".
    static QString Code(Family family);

private:
    static QString plain(const QString& text);
    static bool containsAny(const QString& plainName, std::initializer_list<const char*> words);
};
