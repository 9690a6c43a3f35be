#pragma once

#include "forms/BaseWindow.h"
#include "results/CollectionPolicy.h"

#include <array>

class QSpinBox;

// "Periodicidade de Coleta": the months until the next sample of each kind by the condition the
// latest result left the equipment in. The policy is kept in the local database.
class CollectionPolicyDialog : public BaseWindow {
    Q_OBJECT

public:
    explicit CollectionPolicyDialog(QWidget* parent = nullptr);

    // The policy the boxes show.
    CollectionPolicy Edited() const;
    void Show(const CollectionPolicy& policy);

    // Boxes by kind (0 gases, 1 oil) and condition (0 Normal to 3 Crítico).
    std::array<std::array<QSpinBox*, CollectionPolicy::Conditions>, 2> Boxes;
    QAction* actDefaults;

protected:
    void actOkExecute() override;
};
