#include "settings/CollectionPolicyDialog.h"

#include "results/FleetCondition.h"
#include "settings/SettingsButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
using Kind = CollectionPolicy::Kind;
constexpr Kind kKinds[] = {Kind::Gases, Kind::Oil};
}  // namespace

CollectionPolicyDialog::CollectionPolicyDialog(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("CollectionPolicy"));
    setWindowTitle(QStringLiteral("Periodicidade de Coleta"));
    actDefaults = NewAction(QStringLiteral("actDefaults"), QStringLiteral("Restaurar padrão"), -1,
                            QKeySequence(), [this] { Show(CollectionPolicy()); });
    actOk->setEnabled(true);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Meses até a próxima coleta, contados da última amostragem de cada tipo "
                       "de ensaio, conforme a condição em que o último resultado deixou o "
                       "equipamento."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Condição"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Cromatografia (meses)"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Físico-químico (meses)"), this), 0, 2);
    for (int condition = 1; condition <= CollectionPolicy::Conditions; ++condition) {
        grid->addWidget(new QLabel(FleetCondition::Name(condition), this), condition, 0);
        for (int kind = 0; kind < 2; ++kind) {
            auto* box = new QSpinBox(this);
            box->setObjectName(QStringLiteral("sp%1_%2").arg(kind).arg(condition));
            box->setRange(CollectionPolicy::MinMonths, CollectionPolicy::MaxMonths);
            grid->addWidget(box, condition, kind + 1);
            Boxes[kind][condition - 1] = box;
        }
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(SettingsButtons(actDefaults, actOk, actCancel, this).Row);
    Show(CollectionPolicy::Load());
    setFixedSize(sizeHint().expandedTo(QSize(600, 0)));
}

void CollectionPolicyDialog::Show(const CollectionPolicy& policy) {
    for (int kind = 0; kind < 2; ++kind) {
        for (int condition = 1; condition <= CollectionPolicy::Conditions; ++condition) {
            Boxes[kind][condition - 1]->setValue(policy.Months(kKinds[kind], condition));
        }
    }
}

CollectionPolicy CollectionPolicyDialog::Edited() const {
    CollectionPolicy policy;
    for (int kind = 0; kind < 2; ++kind) {
        for (int condition = 1; condition <= CollectionPolicy::Conditions; ++condition) {
            policy.SetMonths(kKinds[kind], condition, Boxes[kind][condition - 1]->value());
        }
    }
    return policy;
}

void CollectionPolicyDialog::actOkExecute() {
    Edited().Save();
    BaseWindow::actOkExecute();
}
