#include "dga/DgaFluid.h"

QString DgaFluid::plain(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            result += c.toLower();
        }
    }
    return result.simplified();
}

bool DgaFluid::containsAny(const QString& plainName, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        if (plainName.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

DgaFluid::Family DgaFluid::FamilyOf(const QString& fluidName) {
    const QString name = plain(fluidName);
    // A name that says "natural" is a natural ester even when it names a maker of both kinds.
    if (containsAny(name, {"vegetal", "ester natural", "fr3", "soja"})) {
        return Family::NaturalEster;
    }
    if (containsAny(name, {"ester sintetico", "midel"})) {
        return Family::SyntheticEster;
    }
    if (containsAny(name, {"silicone"})) {
        return Family::Silicone;
    }
    return Family::Mineral;
}

bool DgaFluid::NamesMineralOil(const QString& fluidName) {
    return containsAny(plain(fluidName), {"mineral", "naftenico", "parafinico"});
}

namespace {
struct FamilyWords {
    DgaFluid::Family family;
    const char* name;
    const char* code;
};

constexpr FamilyWords Families[] = {
    {DgaFluid::Family::Mineral, "óleo mineral", "mineral"},
    {DgaFluid::Family::NaturalEster, "éster natural", "ester_natural"},
    {DgaFluid::Family::SyntheticEster, "éster sintético", "ester_sintetico"},
    {DgaFluid::Family::Silicone, "silicone", "silicone"},
};

const FamilyWords& wordsOf(DgaFluid::Family family) {
    for (const FamilyWords& words : Families) {
        if (words.family == family) {
            return words;
        }
    }
    return Families[0];
}
}  // namespace

QString DgaFluid::Name(Family family) {
    return QString::fromUtf8(wordsOf(family).name);
}

QString DgaFluid::Code(Family family) {
    return QString::fromLatin1(wordsOf(family).code);
}
