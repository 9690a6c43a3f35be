#pragma once

// The staging tables of one delivery (a file import, a download). Their rows belong to the
// connection that wrote them and outlive its commits, and the window's connection lives on from
// one delivery to the next: the tables are emptied when a delivery starts and again when it ends,
// whatever way it ends, so that no delivery ever processes rows that an earlier one staged.
class DeliveryStaging {
public:
    // Empties the tables; a failure to do so is thrown (the delivery cannot start clean).
    DeliveryStaging();
    // Empties the tables again; a failure is swallowed (a lost connection took its rows along).
    ~DeliveryStaging();

    DeliveryStaging(const DeliveryStaging&) = delete;
    DeliveryStaging& operator=(const DeliveryStaging&) = delete;

    // Deletes every row of every staging table, in a transaction of its own.
    static void Empty();
};
