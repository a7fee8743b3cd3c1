#pragma once
// Program-wide option values that are no field of a record but one variable each, bound to option- and
// settings-file keys. Named Section_Key as in s_option; the initial values are the defaults of a missing key.
#include <string>

namespace zefo {

struct ProgramOptionValues {
    double RadiationRes_IrrRate = 1e+10;                    // [RadiationRes] "IrrRate", option file
    double RadiationRes_IrrTime = 1.0;                      // [RadiationRes] "IrrTime", option file
    double RadiationRes_DecayTime = 100.0;                  // [RadiationRes] "DecayTime", option file
    int Internet_periodicity = 6;                           // [Internet] "periodicity", option file
    std::string Internet_CheckingDate = "01-01-2001";       // [Internet] "CheckingDate", option file; today plus the period once read
    double Mechanism_EPAX_p_Norm = 1.0;                     // [Mechanism] "EPAX_p_Norm", option file
    double Mechanism_EPAX_p_Un = 1.65;                      // [Mechanism] "EPAX_p_Un", option file
    double Mechanism_EPAX_p_Up0 = 1.788;                    // [Mechanism] "EPAX_p_Up0", option file
    double Mechanism_EPAX_p_Up1 = 0.004721;                 // [Mechanism] "EPAX_p_Up1", option file
    double Mechanism_EPAX_p_Up2 = -1.303e-05;               // [Mechanism] "EPAX_p_Up2", option file
    int Mechanism_EPAX_p_H = 1;                             // [Mechanism] "EPAX_p_H", option file (file value may be real; truncated)
    int Internet_ZEFO_web_site = 0;                         // [Internet] "ZEFO web-site", option file
    int Internet_ZEFO_version_web_site = 0;                 // [Internet] "ZEFO version web-site", option file
    int Internet_ZEFO_ftp_site = 0;                         // [Internet] "ZEFO ftp-site", option file
    int Display_TOI_background = 15658734;                  // [Display] "TOI_background", settings file
    double MSP144_det_a = 0.19;                             // [MSP144] "det_a", option file
    double MSP144_det_b = 2.23;                             // [MSP144] "det_b", option file
    double MSP144_det_x1 = 100.0;                           // [MSP144] "det_x1", option file
    double MSP144_det_x2 = 1000.0;                          // [MSP144] "det_x2", option file
    double MSP144_det_xm = 2.4;                             // [MSP144] "det_xm", option file
    double Plots_StragglingDecrease = 1.5;                  // [Plots] "StragglingDecrease", option file
    double Mechanism_CoefStraggK1 = 0.217;                  // [Mechanism] "CoefStraggK1", option file
    double Mechanism_CoefStraggK2 = 1.12;                   // [Mechanism] "CoefStraggK2", option file
    int Plots_MCtransform = 2;                              // [Plots] "MCtransform", option file
    int Plots_MCpixel = 1;                                  // [Plots] "MCpixel", option file
    int Plots_MCpixelTrans = 2;                             // [Plots] "MCpixelTrans", option file
    double Velocity_BindingEnergyVV0 = 8.0;                 // [Velocity] "BindingEnergyVV0", option file
    double Mechanism_G_LeonD = 1.0;                         // [Mechanism] "G_LeonD", option file
    double Mechanism_G_LeonA = 1.0;                         // [Mechanism] "G_LeonA", option file
    double Mechanism_G_LeonP = 0.477;                       // [Mechanism] "G_LeonP", option file
    double Velocity_ShiftVV0 = 0.0;                         // [Velocity] "ShiftVV0", option file
    int SecReactions_SecondaryReactions = 0;                // [SecReactions] "SecondaryReactions", option file
    int SecReactions_frag_FilterUse0 = 3;                   // [SecReactions] "frag_FilterUse0", option file
    int SecReactions_frag_FilterUse1 = 3;                   // [SecReactions] "frag_FilterUse1", option file
    int SecReactions_frag_FilterUse2 = 3;                   // [SecReactions] "frag_FilterUse2", option file
    int SecReactions_frag_ellipse = 4;                      // [SecReactions] "frag_ellipse", option file
    int SecReactions_frag_NdeltaTop = 5;                    // [SecReactions] "frag_NdeltaTop", option file
    int SecReactions_frag_ZdeltaTop = 5;                    // [SecReactions] "frag_ZdeltaTop", option file
    int SecReactions_frag_NdeltaBot = 6;                    // [SecReactions] "frag_NdeltaBot", option file
    int SecReactions_frag_ZdeltaBot = 6;                    // [SecReactions] "frag_ZdeltaBot", option file
    int SecReactions_fiss_FilterUse0 = 1;                   // [SecReactions] "fiss_FilterUse0", option file
    int SecReactions_fiss_FilterUse1 = 1;                   // [SecReactions] "fiss_FilterUse1", option file
    int SecReactions_fiss_FilterUse2 = 1;                   // [SecReactions] "fiss_FilterUse2", option file
    int SecReactions_fiss_ellipse = 5;                      // [SecReactions] "fiss_ellipse", option file
    int SecReactions_fiss_NdeltaTop = 0;                    // [SecReactions] "fiss_NdeltaTop", option file
    int SecReactions_fiss_ZdeltaTop = 0;                    // [SecReactions] "fiss_ZdeltaTop", option file
    int SecReactions_fiss_NdeltaBot = 25;                   // [SecReactions] "fiss_NdeltaBot", option file
    int SecReactions_fiss_ZdeltaBot = 20;                   // [SecReactions] "fiss_ZdeltaBot", option file
    int Evaporation_MethodSearchApf = 0;                    // [Evaporation] "MethodSearchApf", option file
    double Evaporation_Energy_in_T = 2.0;                   // [Evaporation] "Energy_in_T", option file
    int Evaporation_EvaporationVelocity = 0;                // [Evaporation] "EvaporationVelocity", option file (file value may be real; truncated)
    double Evaporation_R_Evaporation = 5.7;                 // [Evaporation] "R_Evaporation", option file
    short Evaporation_Calculate_ablation = 1;              // [Evaporation] "Calculate ablation", option file; written, set to 1 by every read
    short Evaporation_Create_CS_references_file = 0;       // [Evaporation] "Create CS references file", option file; written, set to 0 by every read
    short Evaporation_Create_PD_references_file = 0;       // [Evaporation] "Create PD references file", option file; written, set to 0 by every read
    short Evaporation_Make_a_full_version_of_CS_file = 0;   // [Evaporation] "Make a full version of CS file", option file
    short Evaporation_State_density_mode = 2;               // [Evaporation] "State density mode", option file
    int Evaporation_TakeAccountUnstable = 1;                // [Evaporation] "TakeAccountUnstable", option file
    int Evaporation_Tunnelling = 1;                         // [Evaporation] "Tunnelling", option file
    int Evaporation_Mode_manual = 0;                        // [Evaporation] "Mode_manual", option file (file value may be real; truncated)
    int Evaporation_AvoidUnboundCS = 1;                     // [Evaporation] "AvoidUnboundCS", option file
    int Evaporation_ProtectedChannels = 1;                  // [Evaporation] "ProtectedChannels", option file
    double Evaporation_DeltaOddEven = 12.0;                 // [Evaporation] "DeltaOddEven", option file
    double Evaporation_DeltaOddEvenFission = 14.0;          // [Evaporation] "DeltaOddEvenFission", option file
    double FissionBarrier_DeltaOddEven_N = 2.5;             // [FissionBarrier] "DeltaOddEven_N", option file
    double FissionBarrier_DeltaOddEven_Z = 9.0;             // [FissionBarrier] "DeltaOddEven_Z", option file
    int Excitation_Method = 2;                              // [Excitation] "Method", option file
    int Evaporation_GeomAA_Correction = 1;                  // [Evaporation] "GeomAA_Correction", option file
    int Excitation_Thermalization = 0;                      // [Excitation] "Thermalization", option file
    double Excitation_ThermaTimeCoef = 3e-22;               // [Excitation] "ThermaTimeCoef", option file
    double Excitation_SigmaCoef_A = 9.6;                    // [Excitation] "SigmaCoef_A", option file
    double Excitation_FactorCoef1 = 1.5;                    // [Excitation] "FactorCoef1", option file
    double Excitation_FactorCoef2 = 2.5;                    // [Excitation] "FactorCoef2", option file
    int Excitation_Friction = 1;                            // [Excitation] "Friction", option file
    double Excitation_FrictionCoef1 = 6.5;                  // [Excitation] "FrictionCoef1", option file
    double Excitation_FrictionCoef2 = 0.0;                  // [Excitation] "FrictionCoef2", option file
    double Evaporation_Gamma_Surface = 0.95;                // [Evaporation] "Gamma_Surface", option file
    double Excitation_Hole_Depth = 40.0;                    // [Excitation] "Hole Depth", option file
    int Excitation_EE_C_mode = 0;                           // [Excitation] "EE_C_mode", option file
    double Excitation_EnergyCoef_CB0 = 0.0;                 // [Excitation] "EnergyCoef_CB0", option file
    double Excitation_EnergyCoef_CB1 = 13.3;                // [Excitation] "EnergyCoef_CB1", option file
    double Excitation_EnergyCoef_CB2 = 0.0;                 // [Excitation] "EnergyCoef_CB2", option file
    double Excitation_SigmaCoef_CB0 = 0.0;                  // [Excitation] "SigmaCoef_CB0", option file
    double Excitation_SigmaCoef_CB1 = 9.6;                  // [Excitation] "SigmaCoef_CB1", option file
    double Excitation_SigmaCoef_CB2 = 0.0;                  // [Excitation] "SigmaCoef_CB2", option file
    double Excitation_MeanTemperature = 13.0;               // [Excitation] "MeanTemperature", option file
    double EvapAuto_tunneling_Auto_a0 = -0.61392;           // [EvapAuto] "tunneling_Auto_a0", option file
    double EvapAuto_tunneling_Auto_a1 = 0.44559;            // [EvapAuto] "tunneling_Auto_a1", option file
    double EvapAuto_tunneling_Auto_a2 = 0.12008;            // [EvapAuto] "tunneling_Auto_a2", option file
    int EvapAuto_Auto_A_Bound = 300;                        // [EvapAuto] "Auto_A_Bound", option file
    int EvapAuto_Auto_A_Pairing = 1;                        // [EvapAuto] "Auto_A_Pairing", option file
    double ChargeSuppression_FragmentTotal = 1e-05;         // [ChargeSuppression] "FragmentTotal", option file
    double ChargeSuppression_FragmentIndivid = 0.001;       // [ChargeSuppression] "FragmentIndivid", option file
    double ChargeSuppression_BeamTotal = 1e-11;             // [ChargeSuppression] "BeamTotal", option file
    double ChargeSuppression_BeamIndivid = 1e-09;           // [ChargeSuppression] "BeamIndivid", option file
    double Calculation_Tweak = 0.1;                         // [Calculation] "Tweak", settings file
    int Calculation_Threads = 0;                            // [Calculation] "Threads", settings file: threads of the area calculation and the batch run; 0 every core, 1 one thread
    double Plots_Zscale_mult = 1.0;                         // [Plots] "Zscale_mult", option file
    int Distribution_NPsimple = 64;                         // [Distribution] "NPsimple", option file; default: the value in force (CurrentDistributionPoints)
    int Distribution_NPcharge_states = 32;                  // [Distribution] "NPcharge_states", option file
    int TargetOptimization_NPforOptimalTargetPlot = 32;     // [TargetOptimization] "NPforOptimalTargetPlot", option file
    int Evaporation_NPevaporation = 32;                     // [Evaporation] "NPevaporation", option file
    int SecReactions_NPsecondary_reactions = 16;            // [SecReactions] "NPsecondary_reactions", option file
    int Plot_NP_fusion_plot = 32;                           // [Plot] "NP_fusion_plot", settings file
    int Distribution_NPwedge = 16;                          // [Distribution] "NPwedge", option file
    double Velocity_V0 = 1.0;                               // [Velocity] "V0", option file
    double Momentum_Sigma0 = 90.0;                          // [Momentum] "Sigma0", option file
    double Momentum_SigmaD = 200.0;                         // [Momentum] "SigmaD", option file
    double Momentum_SigmaM = 87.0;                          // [Momentum] "SigmaM", option file
    double Convolution_SigmaConvol = 91.5;                  // [Convolution] "SigmaConvol", option file
    int Velocity_VelocityExceed = 1;                        // [Velocity] "VelocityExceed", option file
    double Levmar_opt[5] = {0.001, 1e-15, 1e-15, 1e-20, 1e-06};// [Levmar] "opt0".."opt4", option file
    int Levmar_Niter = 1000;                                // [Levmar] "Niter", option file
    int Levmar_Bounds = 1;                                  // [Levmar] "Bounds", option file
    int Levmar_Example = 4;                                 // [Levmar] "Example", option file
    // [Evaporation] "1n", "2n", "1p", "2p", "a", "d", "t", "3he", "Fis", "Brkup", "Gamma", option file
    short EvaporationChannelSwitches[11] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};

    // Values that only documents hold: [mechanism] "CalcOther" (calculate the other reactions) and
    // "AA_fast" (the fast abrasion-ablation switch), and the Monte Carlo plot selections of [MC_options].
    int CalcOther = 0;
    int AA_fast = 0;
    int MC_options_dXsel = 0;
    int MC_options_dYsel = 0;
    int MC_options_dAZQ_X = 0;
    int MC_options_dAZQ_Y = 0;
    int MC_options_dVEL_X = 0;
    int MC_options_dVEL_Y = 0;
    int MC_options_dIso_mode = 0;
};

} // namespace zefo
