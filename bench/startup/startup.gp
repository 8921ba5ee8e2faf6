# Cumulative distributions of start-up time (shown and taking input) for
# kiven3 and the bare Qt window. Set results (folder) and output (PNG).
set terminal pngcairo size 900,520 font "IPAPGothic,11"
set output output
set title "Start-up until the window is shown and takes input (Xvfb)"
set xlabel "milliseconds from process start"
set ylabel "share of runs"
set key right bottom
set grid
set style line 1 lc rgb "#1f5fbf" lw 2 pt 7 ps 0.6
set style line 2 lc rgb "#d95f02" lw 2 pt 5 ps 0.6
stats results."/ready-kiven3.dat" using 1 name "K" nooutput
stats results."/ready-bare.dat" using 1 name "B" nooutput
set yrange [0:1.02]
set xrange [0:*]
set arrow from K_median, graph 0 to K_median, graph 1 nohead lc rgb "#1f5fbf" dt 2
set arrow from B_median, graph 0 to B_median, graph 1 nohead lc rgb "#d95f02" dt 2
plot results."/ready-kiven3.dat" using 1:2 with steps ls 1 title sprintf("kiven3 (median %.1f ms)", K_median), \
     results."/ready-kiven3.dat" using 1:2 with points ls 1 notitle, \
     results."/ready-bare.dat" using 1:2 with steps ls 2 title sprintf("bare Qt window (median %.1f ms)", B_median), \
     results."/ready-bare.dat" using 1:2 with points ls 2 notitle
