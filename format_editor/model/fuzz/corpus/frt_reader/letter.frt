@frt_orig
%N LETTER
#L M
#W G
&L 1.5
&W1
&C anything
&P 3
$M"A%sB"011021
$ S "C%s"011
@_M"HEAD M"trailing ignored
@AS"SOFT S"
@BA"BEGIN"
@BE"END"
