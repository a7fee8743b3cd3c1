#pragma once
// The main option record: the current model, display and tool settings of the whole program. One instance
// lives in the global state from start to exit; the option and settings files fill it, dialogs edit it in
// place. Fields bound to a file key are named Section_Key after that key (characters that cannot stand in a
// name become '_'); the comment gives the section, the key and which file holds it. The initial values are
// what a missing key yields when a file is read.
#include <vector>

namespace zefo {

struct s_option {
    int Mechanism_Reaction = 0;                             // [Mechanism] "Reaction", option file
    int Plots_log = 1;                                      // [Plots] "log", option file
    int Display_ChargeState = 0;                            // [Display] "ChargeState", option file
    int Mechanism_ZmQ_AfterReaction = 0;                    // [Mechanism] "ZmQ_AfterReaction", option file
    int Plots_ChargeStates = 1;                             // [Plots] "ChargeStates", option file
    int Plots_Reaction = 1;                                 // [Plots] "Reaction", option file
    int plotScope = 1;                                      // no key: 1 plots show all calculated fragments, 0 one selected isotope; 1 after an option file is read
    int noKey1 = 1;                                         // no key; 1 at start; read by other subsystems
    int Plots_fill = 1;                                     // [Plots] "fill", option file
    int noKey2 = 1;                                         // no key; 1 at start; read by other subsystems
    int noKey3 = 0;                                         // no key; 0 at start; read by other subsystems
    int noKey4 = 2;                                         // no key; 2 at start; read by other subsystems
    int noKey5 = 0;                                         // no key; 0 at start; read by other subsystems
    int Display_CrossSection_FitFile = 1;                   // [Display] "CrossSection_FitFile", option file
    double Plots_N_distributions = 30.0;                    // [Plots] "N_distributions", option file
    int Display_3d_animation = 0;                           // [Display] "3d-animation", settings file
    int Display_navigation = 1;                             // [Display] "navigation", settings file
    int Mechanism_Scattering = 0;                           // [Mechanism] "Scattering", option file
    int noKey6 = 0;                                         // no key; 0 at start; read by other subsystems
    int Display_AA_show = 0;                                // [Display] "AA_show", option file
    int Display_sound = 0;                                  // [Display] "sound", settings file
    int Mechanism_ionization_energy = 1;                    // [Mechanism] "ionization_energy", settings file
    int Display_display1 = 0;                               // [Display] "display1", option file
    int Display_display2 = 4;                               // [Display] "display2", option file
    int Display_ShowFit = 1;                                // [Display] "ShowFit", settings file
    double Display_threshold = 1e-30;                       // [Display] "threshold", option file
    // One Z - Q per enabled block with its own rigidity, in line order (the block charge-offset table);
    // its size is the count of rigidity blocks. Sized by ResizeChargeStateArrays.
    std::vector<int> blockChargeOffsets;
    int Display_BrhoMaxMean = 1;                            // [Display] "BrhoMaxMean", option file
    int Display_BrhoMaxMeanLeftRight = 3;                   // [Display] "BrhoMaxMeanLeftRight", option file
    int Mechanism_ChargeState = 0;                          // [Mechanism] "ChargeState", option file
    int Velocity_Method = 0;                                // [Velocity] "Method", option file
    int Momentum_Method = 0;                                // [Momentum] "Method", option file
    int Velocity_Symmetry = 1;                              // [Velocity] "Symmetry", option file
    double Momentum_Asymmetry = 0.0;                        // [Momentum] "Asymmetry", option file
    int Velocity_Pfaff = 1;                                 // [Velocity] "Pfaff", option file
    int Velocity_ChargeExchange_Pfaff = 1;                  // [Velocity] "ChargeExchange_Pfaff", option file
    int Momentum_sigma_corr[2] = {0, 0};                    // [Momentum] "sigma_corr0", "sigma_corr1", option file
    int Velocity_RamiPrefragment = 1;                       // [Velocity] "RamiPrefragment", option file
    int Friedman_Mode = 2;                                  // [Friedman] "Mode", option file
    int Friedman_Apf = 1;                                   // [Friedman] "Apf", option file
    int Friedman_Coulomb = 1;                               // [Friedman] "Coulomb", option file
    int Convolution_Method = 1;                             // [Convolution] "Method", option file
    double Convolution_Coef0 = 3.344;                       // [Convolution] "Coef0", option file
    double Convolution_Coef1 = 3.0;                         // [Convolution] "Coef1", option file
    double Convolution_Coef2 = 2.936;                       // [Convolution] "Coef2", option file
    double Convolution_Shift0 = 0.1581;                     // [Convolution] "Shift0", option file
    double Convolution_Shift1 = 0.1487;                     // [Convolution] "Shift1", option file
    double Convolution_Shift2 = 0.1526;                     // [Convolution] "Shift2", option file
    int Fusion_BarrierShape = 1;                            // [Fusion] "BarrierShape", option file
    double Fusion_H_omega = 3.0;                            // [Fusion] "H_omega", option file
    int Fusion_P_CN = 0;                                    // [Fusion] "P_CN", option file
    int Fusion_UseVanishing = 1;                            // [Fusion] "UseVanishing", option file
    int Fusion_VanishMode = 0;                              // [Fusion] "VanishMode", option file
    int Fusion_Potential = 1;                               // [Fusion] "Potential", option file
    double Fusion_WS_V0 = 105.0;                            // [Fusion] "WS_V0", option file
    double Fusion_WS_R0 = 1.12;                             // [Fusion] "WS_R0", option file
    double Fusion_WS_a = 0.75;                              // [Fusion] "WS_a", option file
    double Fusion_Diffuseness = 1.0;                        // [Fusion] "Diffuseness", option file
    double FissionBarrier_Factor = 1.0;                     // [FissionBarrier] "Factor", option file
    int Mechanism_CrossSection = 2;                         // [Mechanism] "CrossSection", option file
    int SecReactions_CrossSectionSR = 2;                    // [SecReactions] "CrossSectionSR", option file
    int Mechanism_EnergyLoss = 2;                           // [Mechanism] "EnergyLoss", option file
    int noKey7 = 1;                                         // no key; 1 at start; read by other subsystems
    int Display_AngleTargetStripper = 0;                    // [Display] "AngleTargetStripper", option file
    int TargetOptimization_Spline_for_Optimal_Target_plot = 0;// [TargetOptimization] "Spline for Optimal Target plot", option file
    int Display_CheckCfgFiles = 0;                          // [Display] "CheckCfgFiles", option file
    int Display_CheckOptFiles = 0;                          // [Display] "CheckOptFiles", option file
    int Mechanism_AngularStraggling = 0;                    // [Mechanism] "AngularStraggling", option file
    int Mechanism_EnergyStraggling = 1;                     // [Mechanism] "EnergyStraggling", option file
    int Mechanism_EnerStrag_method = 1;                     // [Mechanism] "EnerStrag_method", option file
    int Mechanism_EnerStrag_shape = 1;                      // [Mechanism] "EnerStrag_shape", option file
    int Mechanism_equil_thickness = 1;                      // [Mechanism] "equil_thickness", option file
    int Mechanism_UseChargeForEnergy = 2;                   // [Mechanism] "UseChargeForEnergy", option file
    double Mechanism_EnergyValueForChargeAuto = 30.0;       // [Mechanism] "EnergyValueForChargeAuto", option file
    int Plots_Turn_Y_title = 1;                             // [Plots] "Turn Y-title", option file
    int Plots_Turn_SCREEN_Y_title = 0;                      // [Plots] "Turn SCREEN Y-title", option file
    int Plots_Print_Output_for_elements = 1;                // [Plots] "Print Output for elements", option file
    double Velocity_K_Morr = 8.0;                           // [Velocity] "K_Morr", option file
    double Velocity_K_Morr_Half = 8.0;                      // [Velocity] "K_Morr_Half", option file
    // The beam's horizontal angle to the spectrometer axis, mrad: where the velocity models take the
    // two-body limit.
    double OpticsBeam_AngleX = 0.0;                         // [OpticsBeam] "AngleX", document file
    int Fission_FisAngDistShape = 0;                        // [Fission] "FisAngDistShape", option file
    int Fission_FisMomCutForAngDist = 2;                    // [Fission] "FisMomCutForAngDist", option file
    int Fission_FisOddEvenCorrections = 1;                  // [Fission] "FisOddEvenCorrections", option file
    int Fission_FisPostScissionEvaporation = 1;             // [Fission] "FisPostScissionEvaporation", option file
    int CoulombFission_FisDeexcitFunctionPoints = 0;        // [CoulombFission] "FisDeexcitFunctionPoints", option file
    double CoulombFission_FisEXmanually = 20.0;             // [CoulombFission] "FisEXmanually", option file
    double CoulombFission_FisCSmanually = 1000.0;           // [CoulombFission] "FisCSmanually", option file
    double FisCS_suppression_Global = 1e-09;                // [FisCS_suppression] "Global", option file
    double FisCS_suppression_TKE = 1e-06;                   // [FisCS_suppression] "TKE", option file
    int Fission_FisTXEmethod = 0;                           // [Fission] "FisTXEmethod", option file
    double Fission_Fis_f = 0.0035;                          // [Fission] "Fis_f", option file
    double Fission_FisEXsigma = 5.5;                        // [Fission] "FisEXsigma", option file
    int FissionBarrier_Mode = 1;                            // [FissionBarrier] "Mode", option file (file value may be real; truncated)
    int FissionBarrier_Shell = 1;                           // [FissionBarrier] "Shell", option file
    int FissionBarrier_OddEven = 1;                         // [FissionBarrier] "OddEven", option file
    int FissionBarrier_InOutMax = 2;                        // [FissionBarrier] "InOutMax", option file
    int FissionBarrier_ModeForUser = 1;                     // [FissionBarrier] "ModeForUser", option file
    double Evaporation_BreakupTemperature050 = 8.0;         // [Evaporation] "BreakupTemperature050", option file
    double Evaporation_BreakupTemperature150 = 5.9;         // [Evaporation] "BreakupTemperature150", option file
    double Evaporation_BreakupTemperature250 = 4.7;         // [Evaporation] "BreakupTemperature250", option file
    double Evaporation_BreakupDiffuseness = 0.05;           // [Evaporation] "BreakupDiffuseness", option file
    int Evaporation_DissipationKramers = 0;                 // [Evaporation] "DissipationKramers", option file
    int Evaporation_DissipationStepFunction = 1;            // [Evaporation] "DissipationStepFunction", option file
    double Evaporation_DissipationBeta = 2.0;               // [Evaporation] "DissipationBeta", option file
    int AbrasionFission_HML = 7;                            // [AbrasionFission] "HML", option file
    int AbrasionFission_Velocity = 1;                       // [AbrasionFission] "Velocity", option file
    double AbrasionFission_Eboundary1 = 40.0;               // [AbrasionFission] "Eboundary1", option file
    double AbrasionFission_Eboundary2 = 180.0;              // [AbrasionFission] "Eboundary2", option file
    double AbrasionFission_Zb_coef = 0.8;                   // [AbrasionFission] "Zb_coef", option file
    int noKey8 = 0;                                         // no key; 0 at start; read by other subsystems
    double ProtonDecay_Radius = 1.17;                       // [ProtonDecay] "Radius", settings file
    int ProtonDecay_L_1p = 0;                               // [ProtonDecay] "L_1p", settings file
    int ProtonDecay_L_2p = 1;                               // [ProtonDecay] "L_2p", settings file
    int ProtonDecay_Use = 0;                                // [ProtonDecay] "Use", settings file (file value may be real; truncated)
    int ProtonDecay_Code = 1;                               // [ProtonDecay] "Code", settings file
    int AlphaDecay_Model = 0;                               // [AlphaDecay] "Model", settings file (file value may be real; truncated)
    int SpontaneousFission_Model = 4;                       // [SpontaneousFission] "Model", settings file (file value may be real; truncated)
    int ClusterEmission_Code = 1;                           // [ClusterEmission] "Code", settings file
    double ClusterEmission_Radius = 1.02;                   // [ClusterEmission] "Radius", settings file
    int ClusterEmission_Z_cluster = 6;                      // [ClusterEmission] "Z_cluster", settings file
    int ClusterEmission_A_cluster = 12;                     // [ClusterEmission] "A_cluster", settings file (file value may be real; truncated)
    int Display_ShowUnbound = 0;                            // [Display] "ShowUnbound", settings file
    int Display_ShowUnknown = 1;                            // [Display] "ShowUnknown", settings file
    int Display_DiscoveryHistory = 0;                       // [Display] "DiscoveryHistory", settings file
    int Display_IncludeUnbound = 1;                         // [Display] "IncludeUnbound", settings file
    double Display_HalflifeThresholdUnbound = 1e-09;        // [Display] "HalflifeThresholdUnbound", settings file
    double Display_HalflifeThresholdStable = 1e+14;         // [Display] "HalflifeThresholdStable", settings file
    double Display_DecayBranchRatio = 5.0;                  // [Display] "DecayBranchRatio", settings file
    int Fission_N0 = 83;                                    // [Fission] "N0", option file
    double Fission_dU0 = -2.65;                             // [Fission] "dU0", option file
    double Fission_C0 = 0.7;                                // [Fission] "C0", option file
    double Fission_cpol0 = 0.65;                            // [Fission] "cpol0", option file
    double Fission_width0 = 0.63;                           // [Fission] "width0", option file
    int Fission_N1 = 90;                                    // [Fission] "N1", option file
    double Fission_dU1 = -3.8;                              // [Fission] "dU1", option file
    double Fission_C1 = 0.15;                               // [Fission] "C1", option file
    double Fission_cpol1 = 0.55;                            // [Fission] "cpol1", option file
    double Fission_width1 = 0.97;                           // [Fission] "width1", option file
    int Mechanism_EquilibriumMode = 0;                      // [Mechanism] "EquilibriumMode", option file
    double Mechanism_UB_Global = 70.0;                      // [Mechanism] "UB_Global", option file
    int Mechanism_MinZ_Global = 29;                         // [Mechanism] "MinZ_Global", option file
    int TargetOptimization_Mode = 2;                        // [TargetOptimization] "Mode", option file
    int Display_ShowTime = 0;                               // [Display] "ShowTime", option file
    int Mechanism_ChargeStateOptimimzation = 1;             // [Mechanism] "ChargeStateOptimimzation", option file
    int noKey9 = 0;                                         // set to 0 whenever an option file is read
    int MC_options_strag_ang = 1;                           // [MC_options] "strag_ang", option file
    int MC_options_strag_ene = 1;                           // [MC_options] "strag_ene", option file
    int MC_options_strag_lat = 0;                           // [MC_options] "strag_lat", option file
    int MC_options_resolution = 1;                          // [MC_options] "resolution", option file
    int MC_options_XYresolution = 1;                        // [MC_options] "XYresolution", option file
    int MC_options_MC_RadialSign = 1;                       // [MC_options] "MC_RadialSign", option file
    int MC_options_defect = 1;                              // [MC_options] "defect", option file
    int MC_options_charge = 0;                              // [MC_options] "charge", option file
    int MC_options_loss_reaction = 1;                       // [MC_options] "loss_reaction", option file
    int MC_options_reaction_ang = 0;                        // [MC_options] "reaction_ang", option file
    int MC_options_reaction_mom = 0;                        // [MC_options] "reaction_mom", option file
    int MC_options_ang_acceptance = 1;                      // [MC_options] "ang_acceptance", option file
    int MC_options_HighOrder = 1;                           // [MC_options] "HighOrder", option file
    int MC_options_CS_use = 1;                              // [MC_options] "CS_use", option file
    int MC_options_Envelope_show = 0;                       // [MC_options] "Envelope_show", option file
    int MC_options_Use_bore = 0;                            // [MC_options] "Use_bore", option file
    int MC_options_XY_orientation = 0;                      // [MC_options] "XY_orientation", option file
    double MC_options_AZQ_Xsigma = 0.1;                     // [MC_options] "AZQ_Xsigma", option file
    double MC_options_AZQ_Ysigma = 0.1;                     // [MC_options] "AZQ_Ysigma", option file
    int MC_options_outside_cikl = 1;                        // [MC_options] "outside_cikl", option file
    int MC_options_outside_sigma = 1;                       // [MC_options] "outside_sigma", option file
    int noKey10 = 3;                                        // set to 3 whenever an option file is read
    int noKey11 = 1;                                        // set to 1 whenever an option file is read
    double ProtonPickup_Estart = 10.0;                      // [ProtonPickup] "Estart", option file
    double ProtonPickup_Epickup = 7.0;                      // [ProtonPickup] "Epickup", option file
    double ProtonPickup_Eabrasion = 11.0;                   // [ProtonPickup] "Eabrasion", option file
    double ProtonPickup_Width = 0.64;                       // [ProtonPickup] "Width", option file
    double ProtonPickup_Lambda = 1e+20;                     // [ProtonPickup] "Lambda", option file
    int ProtonPickup_mode = 3;                              // [ProtonPickup] "mode", option file
    int ProtonPickup_CS = 1;                                // [ProtonPickup] "CS", option file
    int MatrixEnvelope_XY = 2;                              // [MatrixEnvelope] "XY", settings file
    int MatrixEnvelope_L = 0;                               // [MatrixEnvelope] "L", settings file
    int MatrixEnvelope_Matrix = 0;                          // [MatrixEnvelope] "Matrix", settings file
    int MatrixEnvelope_Dimension = 0;                       // [MatrixEnvelope] "Dimension", settings file
    int MatrixEnvelope_Diagonal = 0;                        // [MatrixEnvelope] "Diagonal", settings file
    double RadiationRes_AbsErr = 1e-11;                     // [RadiationRes] "AbsErr", option file
    double RadiationRes_RelErr = 0.001;                     // [RadiationRes] "RelErr", option file
    double RadiationRes_Y_threshold = 1e-10;                // [RadiationRes] "Y_threshold", option file
    int RadiationRes_model = 0;                             // [RadiationRes] "model", option file
    int RadiationRes_Nimplant = 100;                        // [RadiationRes] "Nimplant", option file
    int RadiationRes_Nfinal = 100;                          // [RadiationRes] "Nfinal", option file
    int RadiationRes_NdistPlot = 20;                        // [RadiationRes] "NdistPlot", option file
    int RadiationRes_IsotopesToPlot = 0;                    // [RadiationRes] "IsotopesToPlot", option file
    double RadiationRes_T12min = 1e-06;                     // [RadiationRes] "T12min", option file
    double RadiationRes_T12max = 1e+20;                     // [RadiationRes] "T12max", option file
    int RadiationRes_plot2D = 0;                            // [RadiationRes] "plot2D", option file
    int RadiationRes_Conservation = 1;                      // [RadiationRes] "Conservation", option file

    // Switches and fields that no file stores; set by code (preferences dialog, calculation commands).
    bool distributionDebug = false;        // "Distribution Debugging Mode (file 'distrib.txt')"
    bool chargeStateOptimizationDebug = false;   // "Charge State Optimization Debugging Mode", reset after use
    int methods = 0;                       // kind of fragment quantity being computed (3..6: sigma bounds)
    int chargeStateSelectionMode = 1;      // 1 = no selection of charge states
    int mechanismGroupingMode = 0;
    int tofReference = 0;                  // 1 = times of flight taken modulo the accelerator RF period
    double tofOffset_ns = 0.0;             // global time-of-flight offset, added before the RF folding
    int energyStragglingSteps = 64;        // step count of the energy-straggling calculation
    int edgeEffect = 1;                    // "Apply the "Edge" effect in distribution cuts": soft edges of slit and acceptance cuts
    int deltaPeak = 0;                     // document key [options] "Delta peak": 0 without, 1 with the delta peak

    // Number of rigidity blocks (entries of the charge-offset table), at least 1.
    int rigidityBlockCount() const
    {
        return blockChargeOffsets.empty() ? 1 : static_cast<int>(blockChargeOffsets.size());
    }
};

} // namespace zefo
