#pragma once

#include <QString>

#include <memory>

class AnalysesManagerData;

namespace QnTest {

// Results for the chart tests, written straight into the local tables of the open database.
// With the clock at 15/05/2025 the analyses manager's interval is 15/02/2025 to 31/05/2025.
//  - clients 7 (tag caption "TAG"), 8 (none), 9 (empty caption);
//  - "123" (client 7, tag T1, ACME, 1998, Sul): three chromatography and three physico-chemical
//    results stored out of date order (20/02, 10/03, 05/04/2025) and one result of 2024;
//  - "124" (client 7, no tag): two results of each kind on 01/03/2025;
//  - "125" (client 8): one physico-chemical result; "126" (client 7, no optional value): none;
//    "127" (client 9).
// Values of "123", by test date 20/02, 10/03, 05/04:
//   H2 20 10 30; O2 21000 20000 25000; N2 45000 40000 50000; CH4 12 11 13; CO 100 250 300;
//   CO2 1800 1500 2000; C2H4 13 12 14; C2H6 6 5 15; C2H2 2 1 16;
//   density 0.87 0.86 0.88; water 15 10 20; rigidity 6869 50 40 60; rigidity 60156 60 50 70;
//   acidity 0.3 0.01 0.025; interfacial tension 35 30 40.
// Limits of category A: dielectric strength min 30, interfacial tension min 35, acidity máx 0.2,
// water máx 15; category B only "acidez" (another letter case: no limit).
//  - "128" (client 7, A): 01/03/2025 rigidity 0 (NBR-6869) and 20 (NBR IEC-60156); 05/03/2025
//    25 and 50;
//  - "129" (client 7, category B): acidity 0.5 on 01/03/2025.
void FillChartSamples();

// The analyses manager's data for `client`, as the manager holds it while a chart is open (the
// chart query opened, the interval bound), positioned on the equipment `serie`; null when the
// equipment is not listed.
std::unique_ptr<AnalysesManagerData> OpenManagerData(int client, const QString& serie);

}  // namespace QnTest
